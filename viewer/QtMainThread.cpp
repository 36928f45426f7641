#include "viewer/QtMainThread.h"

#include "core/CDRLoadOperation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>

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

bool endConversions(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    OperationQueue& queue = convertOperationQueue();
    for (;;) {
        // Again each time: the events carried out below may have queued another drawing.
        queue.cancelAllOperations();
        if (queue.waitUntilAllOperationsAreFinished(
                std::min(deadline, Clock::now() + std::chrono::milliseconds(10))))
            return true;
        if (Clock::now() >= deadline)
            return false;
        // The conversion thread may be waiting for the GUI thread, which is this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace pictavo::viewer
