// The output settings sheet of the batch window: the output format, the page area (framing), the
// copy-to-folder switch and the output folder. It shows an OutputSettings model in its sheet form and
// hands it every choice, which is stored as it is made; Done and Cancel only end the sheet, with 1 and 0.
#pragma once

#include "settings/OutputSettings.h"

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
    // The sheet's window is made at once (window-modal on parentWindow) and filled from the store.
    CustomModalWindowController(UserDefaults& store, QWidget* parentWindow);
    ~CustomModalWindowController() override;

    QDialog* window() const { return m_window; }

    // Shows the sheet over its parent window and returns at once; completion gets the return code
    // when Done or Cancel (or Escape, as Cancel) ends it.
    void beginSheet(std::function<void(int)> completion);

    // A format entry chosen: tag 0 SVG, 1 PDF, 2 PNG.
    void OnSelectFormat(int tag);
    // A page area entry chosen: 0 content, 1 whole page.
    void OnSelectArea(int framing);
    void OnCopyFilesToFolder(bool on);
    // Asks for a folder in a folder dialog, then takeChosenFolder.
    void OnBrowserFolder();
    // A folder (or a file, standing for its folder) chosen: stored with its bookmark and shown.
    // Nothing changes when the path is not there.
    void takeChosenFolder(const QString& path);
    void visitHelpPage();
    void didTapDoneButton();
    void didTapCancelButton();

    const OutputSettings& model() const { return m_model; }
    QComboBox* formatPopUp() const { return m_formatPopUp; }
    QComboBox* areaPopUp() const { return m_areaPopUp; }
    QCheckBox* copyCheckBox() const { return m_copyCheckBox; }
    QLineEdit* folderField() const { return m_folderField; }
    QAbstractButton* browseButton() const { return m_browseButton; }
    QAbstractButton* helpButton() const { return m_helpButton; }
    QAbstractButton* doneButton() const { return m_doneButton; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }

  private:
    // Shows what the model shows.
    void showModel();

    UserDefaults& m_store;
    OutputSettings m_model;
    QPointer<QDialog> m_window;
    QComboBox* m_formatPopUp = nullptr;
    QComboBox* m_areaPopUp = nullptr;
    QCheckBox* m_copyCheckBox = nullptr;
    QLineEdit* m_folderField = nullptr;
    QAbstractButton* m_browseButton = nullptr;
    QAbstractButton* m_helpButton = nullptr;
    QAbstractButton* m_doneButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
};

} // namespace pictavo::settings
