// The batch converter window and what it does: drawings dropped on it join the job list and are
// converted one at a time, off the GUI thread, into the output folder that the settings name, in the
// format they name at each drawing's turn. The controller lives as long as the application; closing
// its window leaves the list and any run in place (closing during a run asks first, and stops it).
#pragma once

#include "batch/BatchQueue.h"
#include "batch/window/PTDragAndDropViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace pictavo::controls {
class PTBatchWindow;
} // namespace pictavo::controls

namespace pictavo::settings {
class CustomModalWindowController;
class UserDefaults;
} // namespace pictavo::settings

namespace pictavo::batch {

class BatchListModel;
class PTCollectionView;
class PTDragAndDropView;
class RatingPanel;

class PTBatchConverterWindowController : public QObject, public PTDragAndDropViewDelegate {
    Q_OBJECT

  public:
    // The window is made and filled from the store at once, hidden.
    explicit PTBatchConverterWindowController(settings::UserDefaults& store, QObject* parent = nullptr);
    // Stops the run and waits for the drawing being converted.
    ~PTBatchConverterWindowController() override;

    controls::PTBatchWindow* window() const { return m_window; }
    void show();

    // Paths handed over as if dropped: the drawings among them become items, in order; the rest are
    // skipped. False when there was no drawing.
    bool didSelectedFiles(const QStringList& paths);
    // The intake: finished items leave, then the new ones are queued (or, with no output folder, the
    // output settings sheet opens and they are dropped).
    void didSelectedFiles(const std::vector<BatchItemPtr>& items) override;

    // Window actions.
    void OpenSettings();
    void OnBrowserOutputSettings();
    void resetToDefaults();
    void resetFolder();
    void cleanTotalFile();
    void visitRatingPage();
    // Stop: the drawing being converted is given up (Stopped), the rest stay Waiting. Start goes on with
    // them.
    void stopConverting();
    void startConverting();

    // The output folder, format and total fields show the store again, as when the window loaded (for
    // settings changed without the sheet).
    void showStoredSettings();

    void runBatchConverter();
    void updateStatus();
    void checkCaptionVisibility();
    void removeFinishedFiles();
    void showFirstRateAlert();

    // For the application and the tests.
    BatchQueue& queue() { return *m_queue; }
    BatchListModel* model() const { return m_model; }
    PTCollectionView* filesView() const { return m_filesView; }
    PTDragAndDropView* dragAndDropView() const { return m_dragAndDropView; }
    settings::CustomModalWindowController* myCustomModalWindowController() const;
    RatingPanel* ratePanel() const { return m_ratePanel; }
    QLabel* statusTextField() const { return m_statusTextField; }
    QLabel* totalConvertedFilesStatus() const { return m_totalConvertedFilesStatus; }
    QLineEdit* outputfolderTextField() const { return m_outputfolderTextField; }
    QLabel* formatText() const { return m_formatText; }
    QAbstractButton* startStopButton() const { return m_startStopButton; }
    bool isCaptionVisible() const;
    int totalConvertedFiles() const { return m_totalConvertedFiles; }

    // The format label's text for a stored "format"; the label adds ", whole pages" for that framing.
    static QString formatName(long long format);

  signals:
    // The window was closed by the user.
    void windowClosed();
    // The status line shows new text.
    void statusLineChanged(const QString& text);

  private:
    void windowDidLoad();
    bool windowShouldClose();
    void flushChangedItems();
    void updateStartStopButton();
    void showFormat();
    void setStatusLine(const QString& text);
    QString storedText(std::string_view key) const;

    settings::UserDefaults& m_store;
    controls::PTBatchWindow* m_window = nullptr;
    PTDragAndDropView* m_dragAndDropView = nullptr;
    PTCollectionView* m_filesView = nullptr;
    BatchListModel* m_model = nullptr;
    QLabel* m_captionTextField = nullptr;
    QLabel* m_balonImageView = nullptr;
    QLabel* m_statusTextField = nullptr;
    QLabel* m_totalConvertedFilesStatus = nullptr;
    QLineEdit* m_outputfolderTextField = nullptr;
    QLabel* m_formatText = nullptr;
    QAbstractButton* m_startStopButton = nullptr;
    RatingPanel* m_ratePanel = nullptr;
    std::unique_ptr<settings::CustomModalWindowController> m_myCustomModalWindowController;
    int m_totalConvertedFiles = 0;
    // Items changed on the queue's thread and not yet shown: one flush on the GUI thread shows all of
    // them, so a burst of fast failures costs one refresh, not one per item.
    std::mutex m_changedMutex;
    std::vector<BatchItemPtr> m_changedItems;
    // Last: its destructor stops the run before the rest goes.
    std::unique_ptr<BatchQueue> m_queue;
};

} // namespace pictavo::batch
