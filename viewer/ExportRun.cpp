/*
 * Runs one export on a pool thread and sees its outcome through to the user. start creates a run
 * without a parent, the watcher brings the error text back to the GUI thread, and report either
 * ends the run or ties its life to an alert. Constructor and destructor keep the count, so a run
 * counts until it is deleted.
 */
#include "viewer/ExportRun.h"

#include "base/Log.h"
#include "base/PrintableText.h"
#include "viewer/PlainAlert.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace pictavo::viewer {

namespace {

// Runs live on the GUI thread only.
int g_running = 0;
std::function<void()>& allEndedHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

ExportRun::ExportRun(QWidget* window, const QString& path) : m_window(window), m_path(path) {
    m_busy.emplace();
    ++g_running;
}

ExportRun::~ExportRun() {
    if (--g_running == 0 && allEndedHandler())
        allEndedHandler()();
}

int ExportRun::running() {
    return g_running;
}

void ExportRun::setAllEndedHandler(std::function<void()> handler) {
    allEndedHandler() = std::move(handler);
}

ExportRun* ExportRun::start(QWidget* window, const QString& path, Write write) {
    auto* run = new ExportRun(window, path);
    auto* watcher = new QFutureWatcher<std::string>(run);
    // Connected before setFuture, so that even a write that ends at once is reported.
    connect(watcher, &QFutureWatcher<std::string>::finished, run,
            [run, watcher] { run->report(watcher->result()); });
    watcher->setFuture(QtConcurrent::run([write = std::move(write)] {
        std::string error;
        // report takes an empty text for success, so a failure without a message needs one.
        if (!write(error) && error.empty())
            error = "unknown error";
        return error;
    }));
    return run;
}

void ExportRun::report(const std::string& error) {
    m_busy.reset();
    emit finished(QString::fromStdString(error));
    if (error.empty()) {
        // Not a plain delete: this call comes from a signal of the watcher, which is the run's
        // child.
        deleteLater();
        return;
    }
    const QString name = QFileInfo(m_path).fileName();
    logLine("error: \"%s\" could not be saved: %s", printableText(name.toStdString()).c_str(),
            printableText(error).c_str());
    // With its window gone the alert is a window of its own: nothing else would tell the user.
    QMessageBox* alert = PlainAlert::make(QMessageBox::Warning, tr("“%1” could not be saved.").arg(name),
                                          QString::fromStdString(error), m_window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(m_window ? Qt::WindowModal : Qt::NonModal);
    // The run outlives the alert, which keeps running() above zero until the user has closed it.
    connect(alert, &QObject::destroyed, this, &QObject::deleteLater);
    alert->open();
}

} // namespace pictavo::viewer
