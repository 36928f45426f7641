// The preferences window: output format, page area (framing), the copy-to-folder switch and the folder
// path output_folder, shown from an OutputSettings model in its preferences form, which every change is
// handed to and stores at once; APPLY only refreshes the summary field and closes the window. The window
// is built on first use and the same window is shown every time; its controls are filled from the store
// only then.
#pragma once

#include "controls/PTBatchWindow.h"
#include "settings/OutputSettings.h"
#include "settings/UserDefaults.h"
#include "settings/window/BatchConverterWindow.h"

#include <memory>

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pictavo::controls {
class MLBrowseButton;
} // namespace pictavo::controls

namespace pictavo::settings {

class OutputFolderView;

class PTSettingsWindowController : public QObject {
    Q_OBJECT

  public:
    // Size of the window's content, title band included.
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 320;
    // The format rows, laid out as their lower-left origin in a content view whose y axis grows upwards:
    // (40, 93), 125 wide, 20 per row.
    static constexpr int kFormatRowsX = 40;
    static constexpr int kFormatRowsBottom = 93;
    static constexpr int kFormatRowsWidth = 125;
    static constexpr int kFormatRowHeight = 20;
    // The page area rows, beside the format rows with their top edges level.
    static constexpr int kAreaRowsX = 250;
    static constexpr int kAreaRowsWidth = 170;

    explicit PTSettingsWindowController(UserDefaults& store = UserDefaults::standardUserDefaults(),
                                        QObject* parent = nullptr);
    ~PTSettingsWindowController() override;

    // The window, built and filled from the store on first use.
    controls::PTBatchWindow* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    // Shows the window in front, building it first if needed.
    void showWindow();
    void close();

    // This class's batch converter window, one per process, made on first use by the factory that the
    // application sets. Empty until then (and always, when no factory is set).
    static void setBatchWindowFactory(BatchConverterWindowFactory factory);
    static BatchConverterWindow* batchWindow();
    // Empties the batch slot; for tests.
    static void resetBatchWindowSlot();

    // The controls, once the window is built.
    QButtonGroup* formatChoice() const { return m_formatChoice; }
    // Rows 0 content, 1 whole page (Framing).
    QButtonGroup* areaChoice() const { return m_areaChoice; }
    QCheckBox* copyFilesToFolderButton() const { return m_coptFilesToFolderBt; }
    QLineEdit* outputFolderTextField() const { return m_outputFolderTextField; }
    controls::MLBrowseButton* browseFolderButton() const { return m_browseFolderBt; }
    QLineEdit* textField() const { return m_textField; }
    QAbstractButton* okButton() const;
    QPushButton* outputFolderDialogButton() const { return m_outputFolderDialogButton; }

    // Gives the button's title the colour.
    static void setTitleColorForButton(QAbstractButton* button, const QColor& color);

  public slots:
    void OnSelectFormat(int row);
    void OnSelectArea(int row);
    void OnCopyFilesToFolder(int state);
    // Asks for a folder in a folder panel, then useChosenPath().
    void OnBrowserFolder();
    // Shows and stores the folder the chosen item stands for; false (nothing changed) when it does not
    // exist.
    bool useChosenPath(const QString& path);
    // The folder field was edited: every text is stored as it is typed.
    void controlTextDidChange(const QString& text);
    void OnAPPLY();
    void OnOpenBatchConverter();
    void OnCloseBatchConverter();
    // The output folder dialog as a sheet on this window; the window shows what it stored afterwards.
    void OnShowOutputFolderDialog();

  signals:
    // The output folder dialog opened from this window has ended with the code of its button.
    void outputFolderDialogFinished(int code);

  private:
    void windowDidLoad();
    void createRadioButtons();
    // Shows the model's choices and switch; the folder fields keep their texts.
    void showChoices();
    // Both folder fields show the model's folder.
    void showFolder();

    UserDefaults& m_store;
    std::unique_ptr<OutputSettings> m_model; // made with the window
    QPointer<controls::PTBatchWindow> m_window;
    QButtonGroup* m_formatChoice = nullptr;
    QButtonGroup* m_areaChoice = nullptr;
    QCheckBox* m_coptFilesToFolderBt = nullptr;
    QLineEdit* m_outputFolderTextField = nullptr;
    controls::MLBrowseButton* m_browseFolderBt = nullptr;
    QLineEdit* m_textField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_batchButton = nullptr;
    QPushButton* m_outputFolderDialogButton = nullptr;
};

} // namespace pictavo::settings
