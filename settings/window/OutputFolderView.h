// A small dialog that edits the same output settings as the preferences window (format, page area, copy
// switch, output_folder), run modally or as a sheet on another window. It ends with the tag of the button
// that closed it: 1000 confirms, 1001 cancels. It shows an OutputSettings model in its preferences form,
// which stores every choice at once; cancelling undoes nothing.
#pragma once

#include "settings/OutputSettings.h"
#include "settings/UserDefaults.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pictavo::controls {
class MLBrowseButton;
}

namespace pictavo::settings {

class OutputFolderView : public std::enable_shared_from_this<OutputFolderView> {
  public:
    static constexpr int kOKTag = 1000;
    static constexpr int kCancelTag = 1001;

    // Told when a sheet ends: the dialog, the code that ended it and the context given at the start.
    using SheetDidEnd = std::function<void(OutputFolderView& dialog, int returnCode, void* contextInfo)>;

    // A dialog whose confirming button reads okTitle ("APPLY" when empty) and whose cancelling button
    // reads cancelTitle, hidden when that is empty. The message text is not shown.
    static std::shared_ptr<OutputFolderView>
    alertWithMessageText(const QString& messageText, const QString& okTitle, const QString& cancelTitle,
                         UserDefaults& store = UserDefaults::standardUserDefaults());

    // Builds the window and fills its controls from the store.
    explicit OutputFolderView(UserDefaults& store = UserDefaults::standardUserDefaults());
    ~OutputFolderView();
    OutputFolderView(const OutputFolderView&) = delete;
    OutputFolderView& operator=(const OutputFolderView&) = delete;

    // Runs the dialog application-modally; returns the tag of the button pressed (kCancelTag when the
    // window is closed otherwise).
    int runModal();
    // Shows the dialog as a sheet on parent and returns at once; didEnd hears of the end. The dialog
    // keeps itself alive until then.
    void beginSheetModalForWindow(QWidget* parent, SheetDidEnd didEnd, void* contextInfo = nullptr);
    bool isSheet() const { return m_isSheet; }

    QDialog* window() const { return m_window; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QButtonGroup* formatChoice() const { return m_formatChoice; }
    // Rows 0 content, 1 whole page (Framing).
    QButtonGroup* areaChoice() const { return m_areaChoice; }
    QCheckBox* copyFilesToFolderButton() const { return m_coptFilesToFolderBt; }
    QLineEdit* outputFolderTextField() const { return m_outputFolderTextField; }
    QLineEdit* textField() const { return m_textField; }
    controls::MLBrowseButton* browseButton() const { return m_browseButton; }
    QPushButton* tryButton() const { return m_tryButton; }

    // Ends the run or the sheet with the button's tag and closes the window.
    void btnAction(QAbstractButton* sender);
    // Reads the store again and shows it.
    void loadControls();
    void OnSelectFormat(int row);
    void OnSelectArea(int row);
    void OnCopyFilesToFolder(int state);
    // Asks for a folder in a folder panel, then useChosenPath().
    void OnBrowserFolder();
    // Shows and stores the folder the chosen item stands for; false (nothing changed) when it does not
    // exist.
    bool useChosenPath(const QString& path);
    // Goes up one folder: output_folder becomes its parent folder. Nothing when none is stored.
    void OnTry();

  private:
    void build();
    // Shows the model: its choices and switch, and with showFolderText its folder in both fields.
    void showModel(bool showFolderText);
    void sheetDidEnd(int returnCode);

    OutputSettings m_model;
    QPointer<QDialog> m_window;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QButtonGroup* m_formatChoice = nullptr;
    QButtonGroup* m_areaChoice = nullptr;
    QCheckBox* m_coptFilesToFolderBt = nullptr;
    QLineEdit* m_outputFolderTextField = nullptr;
    QLineEdit* m_textField = nullptr;
    controls::MLBrowseButton* m_browseButton = nullptr;
    QPushButton* m_tryButton = nullptr;

    bool m_isSheet = false;
    SheetDidEnd m_sheetDidEnd;
    void* m_contextInfo = nullptr;
    std::shared_ptr<OutputFolderView> m_keepAlive; // while shown as a sheet
};

} // namespace pictavo::settings
