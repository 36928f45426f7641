/*
 * Runs one print on the thread pool while a dialog on the GUI thread follows it. start() gives the
 * worker its own copies and shared pointers, so the job may be deleted while the worker runs.
 * Progress returns as queued calls through the relay, the result through a future watcher that
 * hides the dialog and emits finished. The worker reads the shared cancel flag after making the
 * drawing and at each progress report, so cancelling takes effect at those points.
 */
#include "viewer/PrintJob.h"

#include "viewer/DrawingPrinter.h"

#include <QFutureWatcher>
#include <QPrinter>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

namespace pictavo::viewer {

// The relay is released with deleteLater because its last reference may be dropped on a pool
// thread.
PrintJob::PrintJob(DrawingSource source, std::shared_ptr<QPrinter> printer, bool fitToPaper,
                   std::vector<std::size_t> pages, QWidget* window, const QString& title)
    : m_source(std::move(source)), m_printer(std::move(printer)), m_fitToPaper(fitToPaper),
      m_pages(std::move(pages)), m_progress(new QProgressDialog(window)),
      m_relay(new QObject, [](QObject* relay) { relay->deleteLater(); }) {
    m_progress->setWindowTitle(tr("Printing"));
    m_progress->setLabelText(tr("Preparing “%1” for printing…").arg(title));
    // Each page counts for 100 steps: three pages give 0 to 300.
    m_progress->setRange(0, static_cast<int>(m_pages.size()) * 100);
    m_progress->setValue(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setWindowModality(Qt::WindowModal);
    // A drawing of several pages shows where the job is at once; a single page only when it takes a while.
    m_progress->setMinimumDuration(m_pages.size() > 1 ? 0 : 800);
    connect(m_progress, &QProgressDialog::canceled, this, &PrintJob::cancel);
}

PrintJob::~PrintJob() {
    cancel();
    // Null, and harmless to delete, if the window has already destroyed the dialog.
    delete m_progress.data();
}

void PrintJob::cancel() {
    *m_cancelled = true;
}

void PrintJob::start() {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QString error = m_future.result();
        const bool cancelled = *m_cancelled;
        if (m_progress)
            m_progress->hide();
        // Cancelling wins over an error that came in meanwhile.
        emit finished(!cancelled && error.isEmpty(), cancelled ? QString() : error);
    });
    m_future = QtConcurrent::run([self = QPointer<PrintJob>(this), relay = m_relay, source = m_source,
                                  printer = m_printer, fit = m_fitToPaper, pages = m_pages,
                                  cancelled = m_cancelled]() -> QString {
        std::string loadError;
        const std::shared_ptr<const render::Drawing> drawing = source(loadError);
        if (*cancelled)
            return {};
        if (!drawing)
            return QString::fromStdString(loadError.empty() ? "the drawing could not be prepared"
                                                            : loadError);
        QString error;
        DrawingPrinter(drawing, fit)
            .print(
                *printer, pages,
                [&self, &relay, cancelled](std::size_t pagesDone, std::size_t bandsDone,
                                           std::size_t bandCount) {
                    // self is tested inside the queued call, on the thread where the job is
                    // destroyed, so it cannot vanish between test and use.
                    QMetaObject::invokeMethod(
                        relay.get(),
                        [self, pagesDone, bandsDone, bandCount] {
                            if (self)
                                self->showProgress(pagesDone, bandsDone, bandCount);
                        },
                        Qt::QueuedConnection);
                    return !*cancelled;
                },
                error);
        return error;
    });
    // Set after connecting, so that even a job already done is reported.
    watcher->setFuture(m_future);
}

void PrintJob::showProgress(std::size_t pagesDone, std::size_t bandsDone, std::size_t bandCount) {
    if (!m_progress || *m_cancelled)
        return;
    const std::size_t total = m_pages.size();
    if (pagesDone < total)
        m_progress->setLabelText(tr("Printing page %1 of %2…").arg(pagesDone + 1).arg(total));
    const int within = bandCount > 0 ? static_cast<int>(bandsDone * 100 / bandCount) : 0;
    // Two pages done and 3 of 4 bands of the next give 200 + 75 = 275.
    m_progress->setValue(static_cast<int>(std::min(pagesDone, total)) * 100 + within);
}

} // namespace pictavo::viewer
