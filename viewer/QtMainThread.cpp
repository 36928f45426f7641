#include "QtMainThread.h"

#include "CDRLoadOperation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace pictavo::viewer {

void installQtMainThreadInvoker() {
    setMainThreadInvoker([](const std::function<void()>& fn) {
        QCoreApplication* app = QCoreApplication::instance();
        // Once the application object is gone nothing may touch windows any more; the work is dropped.
        if (!app)
            return;
        if (QThread::currentThread() == app->thread()) {
            fn();
            return;
        }
        QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
    });
}

} // namespace pictavo::viewer
