#include "ExportRun.h"

#include "Log.h"
#include "PlainAlert.h"
#include "PrintableText.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace pictavo::viewer {

ExportRun::ExportRun(QWidget* window, const QString& path) : m_window(window), m_path(path) {
    m_busy.emplace();
}

ExportRun* ExportRun::start(QWidget* window, const QString& path, Write write) {
    auto* run = new ExportRun(window, path);
    auto* watcher = new QFutureWatcher<std::string>(run);
    connect(watcher, &QFutureWatcher<std::string>::finished, run, [run, watcher] {
        run->report(watcher->result());
        run->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([write = std::move(write)] {
        std::string error;
        if (!write(error) && error.empty())
            error = "unknown error";
        return error;
    }));
    return run;
}

void ExportRun::report(const std::string& error) {
    m_busy.reset();
    emit finished(QString::fromStdString(error));
    if (error.empty())
        return;
    const QString name = QFileInfo(m_path).fileName();
    logLine("error: \"%s\" could not be saved: %s", printable(name.toStdString()).c_str(),
            printable(error).c_str());
    // With its window gone the alert is a window of its own: nothing else would tell the user.
    QMessageBox* alert = PlainAlert::make(QMessageBox::Warning, tr("“%1” could not be saved.").arg(name),
                                          QString::fromStdString(error), m_window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(m_window ? Qt::WindowModal : Qt::NonModal);
    alert->open();
}

} // namespace pictavo::viewer
