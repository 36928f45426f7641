// Driving viewer windows in headless tests: waiting for the event loop, answering dialogs.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace viewer_test {

// Runs the event loop until pred holds or the time is up; returns pred().
inline bool waitUntil(const std::function<bool()>& pred, int milliseconds = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// The next message box that comes up is read and dismissed; its texts land in title and text.
inline void answerNextMessageBox(QString* text, QString* informative) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text, informative] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                *text = box->text();
                *informative = box->informativeText();
                box->accept();
                poll->deleteLater();
                return;
            }
    });
    poll->start(20);
}

// The visible save dialog, if any.
inline QFileDialog* visibleFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Waits for the save dialog and confirms it with path.
inline bool confirmSaveDialog(const QString& path) {
    if (!waitUntil([] { return visibleFileDialog() != nullptr; }, 10000))
        return false;
    QFileDialog* dialog = visibleFileDialog();
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

} // namespace viewer_test
