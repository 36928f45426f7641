// The output settings sheet of the batch window: the output format, the copy-to-folder switch and the
// output folder. Every choice is written to the settings store as it is made; Done and Cancel only end
// the sheet, with 1 and 0.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace pictavo::settings {

class UserDefaults;

class CustomModalWindowController : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDone = 1;
    static constexpr int kCancel = 0;
    // What the folder field puts in front of the stored folder text.
    static constexpr const char* kFolderPrefix = "   ";

    // The sheet's window is made at once (window-modal on parentWindow) and filled from the store.
    CustomModalWindowController(UserDefaults& store, QWidget* parentWindow);
    ~CustomModalWindowController() override;

    QDialog* window() const { return m_window; }

    // Shows the sheet over its parent window and returns at once; completion gets the return code
    // when Done or Cancel (or Escape, as Cancel) ends it.
    void beginSheet(std::function<void(int)> completion);

    // Selects the format entry of the stored "format"; another value selects nothing new.
    void selectWhichExportGraphicFormat();
    // A format entry chosen: tag 0 SVG, 1 PDF, 2 PNG.
    void OnSelectFormat(int tag);
    void OnCopyFilesToFolder(bool on);
    void resetFolder();
    // Asks for a folder in a folder dialog, then takeChosenFolder.
    void OnBrowserFolder();
    // A folder (or a file, standing for its folder) chosen: stored with its bookmark and shown.
    // Nothing changes when the path is not there.
    void takeChosenFolder(const QString& path);
    void visitHelpPage();
    void didTapDoneButton();
    void didTapCancelButton();

    QComboBox* formatPopUp() const { return m_formatPopUp; }
    QCheckBox* copyCheckBox() const { return m_copyCheckBox; }
    QLineEdit* folderField() const { return m_folderField; }
    QAbstractButton* browseButton() const { return m_browseButton; }
    QAbstractButton* helpButton() const { return m_helpButton; }
    QAbstractButton* doneButton() const { return m_doneButton; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }

  private:
    void windowDidLoad();
    void setFolderEnabled(bool enabled);

    UserDefaults& m_store;
    QPointer<QDialog> m_window;
    QComboBox* m_formatPopUp = nullptr;
    QCheckBox* m_copyCheckBox = nullptr;
    QLineEdit* m_folderField = nullptr;
    QAbstractButton* m_browseButton = nullptr;
    QAbstractButton* m_helpButton = nullptr;
    QAbstractButton* m_doneButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
};

} // namespace pictavo::settings
