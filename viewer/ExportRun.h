// One export of a viewer document (Save as SVG, Save as PDF, Export as PNG), run on the thread pool with
// the busy pointer on. It belongs to no window: closing the window neither waits for it nor cuts it short,
// and its end is never lost. A failure is logged, and shown on the window while that is open, else in an
// alert of its own (there is no other way to tell a user with no window open: the desktop's notifications
// are not used).
#pragma once

#include "viewer/BusyPointer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace pictavo::viewer {

class ExportRun : public QObject {
    Q_OBJECT
  public:
    // Writes the export; false with a message on failure. Whatever it captures (the drawing, its images)
    // lives until it has run, and goes on the pool.
    using Write = std::function<bool(std::string& error)>;

    // Starts write and returns at once. path: the file the user chose, for the report. The run deletes
    // itself once it has reported.
    static ExportRun* start(QWidget* window, const QString& path, Write write);
    ~ExportRun() override;

    // Runs not yet over: still writing, or their failure still shown. The application stays while there
    // are any, even with no document open, so that no export is cut short or its end lost.
    static int running();
    // Called (on the GUI thread) each time the last run is over.
    static void setAllEndedHandler(std::function<void()> handler);

  signals:
    // The export has ended; error is empty when it succeeded. Emitted before any alert shows.
    void finished(const QString& error);

  private:
    ExportRun(QWidget* window, const QString& path);
    void report(const std::string& error);

    QPointer<QWidget> m_window;
    QString m_path;
    std::optional<BusyPointer> m_busy; // until the export has ended, not until its alert is read
};

} // namespace pictavo::viewer
