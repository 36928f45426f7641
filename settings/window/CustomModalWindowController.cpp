/*
 * Builds and runs the output settings sheet: format, page area and an optional output folder. Each
 * choice goes through a handler into m_model, and showModel then sets the controls from the model,
 * so they show what it holds rather than what was clicked. beginSheet opens the dialog and returns
 * at once; the result comes later through the dialog's finished signal. Done and Cancel only end
 * the dialog with their code, and nothing in this class saves or restores settings at that point.
 */
#include "settings/window/CustomModalWindowController.h"

#include "controls/MLBrowseButton.h"
#include "controls/MLColoredButton.h"
#include "controls/MLHelpButton.h"
#include "controls/PTBatchWindow.h"
#include "controls/VerticalCenterCell.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace pictavo::settings {

namespace {

// A grey rounded box with its title in white, as on the batch window.
controls::MLColoredButton* greyButton(const QString& title, QWidget* parent) {
    return controls::makeGreyButton(title, parent, QColor(100, 100, 100));
}
// A missing key or a value without a text form gives an empty string.
QString storedText(const UserDefaults& store, std::string_view key) {
    return QString::fromStdString(store.stringForKey(key).value_or(std::string()));
}

// Sets only the text and its size in pixels. The white comes from the WindowText colour in the
// sheet's palette, which the label inherits from its parent.
QLabel* whiteLabel(const QString& text, int pixels, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}
} // namespace

CustomModalWindowController::CustomModalWindowController(UserDefaults& store, QWidget* parentWindow)
    : m_store(store), m_model(store, OutputSettings::Form::Sheet) {
    m_window = new QDialog(parentWindow);
    m_window->setObjectName(QStringLiteral("CustomModalWindowController"));
    m_window->setWindowTitle(tr("Output Settings"));
    m_window->setWindowModality(Qt::WindowModal);
    // The batch window's grey, one step lighter so the sheet stands out from it.
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor(82, 82, 82));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(whiteLabel(tr("Output Settings"), 15, m_window));

    // Format and page area, their labels in one column.
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(10);
    choices->setVerticalSpacing(8);
    m_formatPopUp = new QComboBox(m_window);
    // The item data carries the format constant, which the handler receives and showModel searches
    // for, so neither depends on the order of entries. The tooltips do: they are set by row
    // number, counted from 0, and must be renumbered when an entry is put before them.
    m_formatPopUp->addItem(QStringLiteral("SVG"), int(kFormatSVG));
    m_formatPopUp->addItem(QStringLiteral("PDF"), int(kFormatPDF));
    m_formatPopUp->addItem(QStringLiteral("PNG"), int(kFormatPNG));
    m_formatPopUp->addItem(tr("Text"), int(kFormatText));
    m_formatPopUp->setItemData(3, tr("Every page's text in reading order (NAME.txt)"), Qt::ToolTipRole);
    m_areaPopUp = new QComboBox(m_window);
    m_areaPopUp->addItem(tr("Content"), int(Framing::Content));
    m_areaPopUp->setItemData(0, tr("Each page cropped to what is drawn on it"), Qt::ToolTipRole);
    m_areaPopUp->addItem(tr("Whole page"), int(Framing::Page));
    m_areaPopUp->setItemData(1, tr("Each page exactly the drawing's page, margins included"),
                             Qt::ToolTipRole);
    m_areaPopUp->setToolTip(
        tr("Content: each page cropped to what is drawn on it.\nWhole page: each page exactly the drawing's "
           "page, margins included."));
    for (QComboBox* popUp : {m_formatPopUp, m_areaPopUp}) {
        // Buttons and pop-ups keep the toolkit's own light look on the dark sheet.
        popUp->setPalette(QApplication::palette(popUp));
        popUp->setMinimumContentsLength(10);
    }
    choices->addWidget(whiteLabel(tr("Convert to"), 13, m_window), 0, 0);
    choices->addWidget(m_formatPopUp, 0, 1);
    choices->addWidget(whiteLabel(tr("Page area"), 13, m_window), 1, 0);
    choices->addWidget(m_areaPopUp, 1, 1);
    // The empty third column takes the spare width, which keeps labels and pop-ups together on the
    // left.
    choices->setColumnStretch(2, 1);
    layout->addLayout(choices);

    m_copyCheckBox = new QCheckBox(tr("Save the converted files in this folder:"), m_window);
    layout->addWidget(m_copyCheckBox);

    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(0);
    m_folderField = new controls::VerticalCenterCell(m_window);
    m_folderField->setReadOnly(true);
    m_folderField->setMinimumWidth(320);
    folderRow->addWidget(m_folderField, 1);
    auto* browse = new controls::MLBrowseButton(m_window);
    // The white box as high as the browse button's tab beside it.
    m_folderField->setFixedHeight(
        controls::VerticalCenterCell::heightForBoxHeight(browse->sizeHint().height()));
    browse->setToolTip(tr("Choose the output folder"));
    m_browseButton = browse;
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout;
    auto* help = new controls::MLHelpButton(m_window);
    help->setToolTip(tr("Help on the output settings"));
    m_helpButton = help;
    buttons->addWidget(help);
    buttons->addStretch();
    m_cancelButton = greyButton(tr("Cancel"), m_window);
    m_doneButton = greyButton(tr("Done"), m_window);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_doneButton);
    layout->addLayout(buttons);

    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // showModel can set the pop-ups without calling the handlers again.
    connect(m_formatPopUp, &QComboBox::activated, this,
            [this](int index) { OnSelectFormat(m_formatPopUp->itemData(index).toInt()); });
    connect(m_areaPopUp, &QComboBox::activated, this,
            [this](int index) { OnSelectArea(m_areaPopUp->itemData(index).toInt()); });
    // Uses clicked rather than toggled for the same reason: setChecked in showModel emits toggled
    // and would lead back into the handler.
    connect(m_copyCheckBox, &QCheckBox::clicked, this, &CustomModalWindowController::OnCopyFilesToFolder);
    connect(m_browseButton, &QAbstractButton::clicked, this, &CustomModalWindowController::OnBrowserFolder);
    connect(m_helpButton, &QAbstractButton::clicked, this, &CustomModalWindowController::visitHelpPage);
    connect(m_doneButton, &QAbstractButton::clicked, this, &CustomModalWindowController::didTapDoneButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this,
            &CustomModalWindowController::didTapCancelButton);

    showModel();
}

CustomModalWindowController::~CustomModalWindowController() {
    // deleteLater leaves the deletion to the event loop, so the dialog is not destroyed in the
    // middle of one of its own signals if the controller goes away in a completion.
    if (m_window)
        m_window->deleteLater();
}

void CustomModalWindowController::showModel() {
    // A stored format no entry stands for leaves the entry shown.
    if (const auto format = m_model.format())
        m_formatPopUp->setCurrentIndex(m_formatPopUp->findData(int(*format)));
    m_areaPopUp->setCurrentIndex(m_areaPopUp->findData(int(m_model.framing())));
    const bool on = m_model.copiesToFolder();
    m_copyCheckBox->setChecked(on);
    m_folderField->setEnabled(on);
    m_browseButton->setEnabled(on);
    QPalette palette = m_folderField->palette();
    // The colour is set for all three groups because a widget draws with the group of its current
    // state; the field is disabled when copying is off and would otherwise ignore the grey.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, on ? QColor(Qt::black) : QColor(Qt::lightGray));
    m_folderField->setPalette(palette);
    // The model holds the folder as file name bytes. decodeName here and encodeName in
    // takeChosenFolder must stay a pair, or names outside ASCII could change on the way.
    m_folderField->setText(QFile::decodeName(QByteArray::fromStdString(m_model.folderText())));
}

void CustomModalWindowController::beginSheet(std::function<void(int)> completion) {
    // The window behind is shaded while the sheet is up: it takes no input until the sheet goes, and
    // what the sheet covers reads as behind it.
    QPointer<QWidget> shade;
    if (QWidget* parent = m_window->parentWidget()) {
        shade = new QWidget(parent);
        shade->setObjectName("sheetShade");
        // Lets a plain QWidget paint the style sheet's background, here black at 90 of 255, about
        // 35 percent.
        shade->setAttribute(Qt::WA_StyledBackground);
        shade->setStyleSheet("background: rgba(0, 0, 0, 90);");
        shade->setGeometry(parent->rect());
        // A child added to a window already on screen stays hidden until shown, and raise puts it
        // above its siblings so that it covers them.
        shade->show();
        shade->raise();
    }
    // The completion is moved into the handler because it must outlive this call, which returns
    // while the sheet is still open.
    connect(m_window, &QDialog::finished, this, [completion = std::move(completion), shade](int code) {
        // The shade belongs to the parent window. If that window was destroyed first, the QPointer
        // is null and the delete does nothing.
        delete shade.data();
        // Any code other than kDone is passed on as kCancel, so the caller has just two results to
        // handle however the dialog was ended.
        if (completion)
            completion(code == kDone ? kDone : kCancel);
    });
    m_window->open();
    // Like a sheet: hanging from the top of the window, below its title.
    if (const QWidget* parent = m_window->parentWidget()) {
        // The size must be settled before the width is used for centring. With a parent at x 100
        // and 900 wide and a sheet 400 wide, the left edge is 100 + (900 - 400) / 2 = 350. For a
        // top-level parent, geometry is in screen coordinates, as move expects for the dialog.
        m_window->adjustSize();
        const QRect frame = parent->geometry();
        m_window->move(frame.x() + (frame.width() - m_window->width()) / 2,
                       frame.y() + controls::PTBatchWindow::kContentTop);
    }
}

void CustomModalWindowController::OnSelectFormat(int tag) {
    m_model.selectFormat(tag);
    showModel();
}

void CustomModalWindowController::OnSelectArea(int framing) {
    // Any number other than that of Framing::Page selects Content.
    m_model.selectFraming(framing == int(Framing::Page) ? Framing::Page : Framing::Content);
    showModel();
}

void CustomModalWindowController::OnCopyFilesToFolder(bool on) {
    m_model.setCopiesToFolder(on);
    showModel();
}

void CustomModalWindowController::OnBrowserFolder() {
    QFileDialog panel(m_window, tr("Choose the Output Folder"));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, tr("Select"));
    const QString current = storedText(m_store, kDFolder);
    // A folder that was never stored or no longer exists fails isDir, and the panel then starts in
    // the home folder.
    panel.setDirectory(QFileInfo(current).isDir() ? current : QDir::homePath());
    // Leaving the panel without a choice changes neither the model nor the controls.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    takeChosenFolder(panel.selectedFiles().constFirst());
}

void CustomModalWindowController::takeChosenFolder(const QString& path) {
    // The controls are refreshed only when chooseFolder returns true; otherwise they stay as they
    // are.
    if (m_model.chooseFolder(QFile::encodeName(path).toStdString()))
        showModel();
}

void CustomModalWindowController::visitHelpPage() {
    QDesktopServices::openUrl(QUrl(storedText(m_store, kHelpPageURL)));
}

void CustomModalWindowController::didTapDoneButton() {
    // Hides the dialog and emits finished with this code, which runs the handler connected in
    // beginSheet: the shade goes first, then the completion is called.
    m_window->done(kDone);
}

void CustomModalWindowController::didTapCancelButton() {
    m_window->done(kCancel);
}

} // namespace pictavo::settings
