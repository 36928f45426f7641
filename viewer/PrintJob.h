// One print of a drawing running: pages painted on the thread pool, a progress dialog on the window that
// can cancel it. The drawing to print may still have to be made (in page framing), which happens on the
// pool too.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class PrintJob : public QObject {
    Q_OBJECT
  public:
    // Makes the drawing to print, on the pool; null with an error when it cannot.
    using DrawingSource = std::function<std::shared_ptr<const render::Drawing>(std::string& error)>;

    PrintJob(DrawingSource source, std::shared_ptr<QPrinter> printer, bool fitToPaper,
             std::vector<std::size_t> pages, QWidget* window, const QString& title);
    // Cancels the job and returns at once: the band being painted ends on the pool, and nothing of it
    // reaches this object any more.
    ~PrintJob() override;

    void start();
    void cancel();
    bool isRunning() const { return m_future.isRunning(); }
    QProgressDialog* progressDialog() const { return m_progress; }

  signals:
    // ok false with an empty error: cancelled.
    void finished(bool ok, const QString& error);

  private:
    void showProgress(std::size_t pagesDone, std::size_t bandsDone, std::size_t bandCount);

    DrawingSource m_source;
    std::shared_ptr<QPrinter> m_printer;
    bool m_fitToPaper;
    std::vector<std::size_t> m_pages;
    QPointer<QProgressDialog> m_progress;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    QFuture<QString> m_future;
    // What the pool reports progress through: it lives on the GUI thread until the job's last report has
    // gone, however soon this object goes.
    std::shared_ptr<QObject> m_relay;
};

} // namespace pictavo::viewer
