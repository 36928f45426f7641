/*
 * Builds and runs the dialog for the output settings: the export format, whether converted files
 * are saved in a chosen folder, and which folder that is. The constructor lays out the widgets,
 * connects them and fills them from the UserDefaults store; beginSheet then shows the dialog and
 * reports how it ended. The handlers pass each change to the store as soon as it is made, so the
 * Done and Cancel buttons differ only in the code they close the dialog with.
 */
#include "CustomModalWindowController.h"

#include "Log.h"
#include "MLBrowseButton.h"
#include "MLColoredButton.h"
#include "MLHelpButton.h"
#include "OutputFolderSettings.h"
#include "PTBatchWindow.h"
#include "SettingsKeys.h"
#include "UserDefaults.h"
#include "VerticalCenterCell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
QString storedText(const UserDefaults& store, std::string_view key) {
    return QString::fromStdString(store.stringForKey(key).value_or(std::string()));
}

// Sets only the font size: the white comes from the WindowText colour in the parent dialog's
// palette.
QLabel* whiteLabel(const QString& text, int pixels, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}
} // namespace

CustomModalWindowController::CustomModalWindowController(UserDefaults& store, QWidget* parentWindow)
    : m_store(store) {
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

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(whiteLabel(tr("Convert to"), 13, m_window));
    m_formatPopUp = new QComboBox(m_window);
    // Each item carries its format number as data and is looked up by it, so the order of the
    // entries can change without affecting what is stored.
    m_formatPopUp->addItem(QStringLiteral("SVG"), int(kFormatSVG));
    m_formatPopUp->addItem(QStringLiteral("PDF"), int(kFormatPDF));
    m_formatPopUp->addItem(QStringLiteral("PNG"), int(kFormatPNG));
    // Buttons and pop-ups keep the toolkit's own light look on the dark sheet.
    m_formatPopUp->setPalette(QApplication::palette(m_formatPopUp));
    formatRow->addWidget(m_formatPopUp);
    formatRow->addStretch();
    layout->addLayout(formatRow);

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

    // activated and clicked fire only on user action, not when code calls setCurrentIndex or
    // setChecked. With currentIndexChanged or toggled, filling the controls from the store below
    // would already run the handlers and write to the store.
    connect(m_formatPopUp, &QComboBox::activated, this,
            [this](int index) { OnSelectFormat(m_formatPopUp->itemData(index).toInt()); });
    connect(m_copyCheckBox, &QCheckBox::clicked, this, &CustomModalWindowController::OnCopyFilesToFolder);
    connect(m_browseButton, &QAbstractButton::clicked, this, &CustomModalWindowController::OnBrowserFolder);
    connect(m_helpButton, &QAbstractButton::clicked, this, &CustomModalWindowController::visitHelpPage);
    connect(m_doneButton, &QAbstractButton::clicked, this, &CustomModalWindowController::didTapDoneButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this,
            &CustomModalWindowController::didTapCancelButton);

    selectWhichExportGraphicFormat();
    windowDidLoad();
}

CustomModalWindowController::~CustomModalWindowController() {
    // deleteLater leaves the deletion to the event loop, so the controller can be destroyed while
    // a signal of the dialog is still being handled.
    if (m_window)
        m_window->deleteLater();
}

void CustomModalWindowController::windowDidLoad() {
    m_store.registerDefaultsFile();
    m_folderField->setText(QLatin1String(kFolderPrefix) + storedText(m_store, kDFolder));
    // The switch opens as stored, with the folder controls enabled to match.
    const bool on = m_store.integerForKey(kCopyFilesToFolder) != 0;
    m_copyCheckBox->setChecked(on);
    setFolderEnabled(on);
}

// Returns at once: open does not block, and the result arrives later through completion. Without a
// parent window there is no shade and the dialog is not moved.
void CustomModalWindowController::beginSheet(std::function<void(int)> completion) {
    // The window behind is shaded while the sheet is up: it takes no input until the sheet goes, and
    // what the sheet covers reads as behind it.
    QPointer<QWidget> shade;
    if (QWidget* parent = m_window->parentWidget()) {
        shade = new QWidget(parent);
        shade->setObjectName("sheetShade");
        shade->setAttribute(Qt::WA_StyledBackground);
        shade->setStyleSheet("background: rgba(0, 0, 0, 90);");
        shade->setGeometry(parent->rect());
        shade->show();
        shade->raise();
    }
    connect(m_window, &QDialog::finished, this, [completion = std::move(completion), shade](int code) {
        // Removed before the completion runs, so the parent is clear by then. The shade is a child
        // of the parent window and may have gone with it; the QPointer is then null and the delete
        // does nothing.
        delete shade.data();
        // The completion sees just two results: whatever is not kDone arrives as kCancel, so
        // closing the dialog in some other way needs no case of its own.
        if (completion)
            completion(code == kDone ? kDone : kCancel);
    });
    m_window->open();
    // Like a sheet: hanging from the top of the window, below its title.
    if (const QWidget* parent = m_window->parentWidget()) {
        // Sized first, since centring needs the final width: a parent at x 100 and 900 wide with a
        // dialog 500 wide gives 100 + (900 - 500) / 2 = 300.
        m_window->adjustSize();
        const QRect frame = parent->geometry();
        m_window->move(frame.x() + (frame.width() - m_window->width()) / 2,
                       frame.y() + controls::PTBatchWindow::kContentTop);
    }
}

// Brings the pop-up in line with the stored format. A stored number that is none of the three
// formats leaves the pop-up as it is.
void CustomModalWindowController::selectWhichExportGraphicFormat() {
    m_store.registerDefaultsFile();
    const std::int64_t format = m_store.integerForKey(kFormat);
    const char* name = format == kFormatPDF   ? "PDF"
                       : format == kFormatPNG ? "PNG"
                       : format == kFormatSVG ? "SVG"
                                              : nullptr;
    if (!name)
        return;
    logLine("%s Format is Selected!", name);
    m_formatPopUp->setCurrentIndex(m_formatPopUp->findData(int(format)));
}

void CustomModalWindowController::OnSelectFormat(int tag) {
    m_store.registerDefaultsFile();
    m_store.setInteger(kFormat, tag);
    m_store.synchronize();
    logLine("tag %ld", static_cast<long>(tag));
    // Reads the value back from the store instead of using tag, so the pop-up shows what was
    // really stored.
    selectWhichExportGraphicFormat();
}

void CustomModalWindowController::setFolderEnabled(bool enabled) {
    m_folderField->setEnabled(enabled);
    m_browseButton->setEnabled(enabled);
    QPalette palette = m_folderField->palette();
    // A widget takes its colours from the palette group matching its state, so the text colour
    // goes into all three; set in one alone, it would not show once the window loses focus or the
    // field is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, enabled ? QColor(Qt::black) : QColor(Qt::lightGray));
    m_folderField->setPalette(palette);
}

void CustomModalWindowController::OnCopyFilesToFolder(bool on) {
    m_store.setInteger(kCopyFilesToFolder, on ? 1 : 0);
    m_store.synchronize();
    m_copyCheckBox->setChecked(on);
    setFolderEnabled(on);
    if (on) {
        m_folderField->setText(QLatin1String(kFolderPrefix) + storedText(m_store, kDFolder));
    } else {
        m_folderField->setText(
            QString::fromUtf8(kPlaceholderFolderText.data(), kPlaceholderFolderText.size()));
        resetFolder();
    }
}

void CustomModalWindowController::resetFolder() {
    OutputFolderSettings::clearSheetForm(m_store);
}

void CustomModalWindowController::OnBrowserFolder() {
    QFileDialog panel(m_window, tr("Choose the Output Folder"));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, tr("Select"));
    const QString current = storedText(m_store, kDFolder);
    // Opens at the home folder when the stored path is missing, no longer exists or names a file.
    panel.setDirectory(QFileInfo(current).isDir() ? current : QDir::homePath());
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    takeChosenFolder(panel.selectedFiles().constFirst());
}

void CustomModalWindowController::takeChosenFolder(const QString& path) {
    // Passes the path as bytes in the file system's encoding, then shows the folder that choose
    // returns, decoded the same way, rather than the path picked. Without a result the field keeps
    // its text.
    const auto folder = OutputFolderSettings::choose(m_store, QFile::encodeName(path).toStdString());
    if (!folder)
        return;
    m_folderField->setText(QLatin1String(kFolderPrefix) +
                           QFile::decodeName(QByteArray::fromStdString(*folder)));
}

void CustomModalWindowController::visitHelpPage() {
    QDesktopServices::openUrl(QUrl(storedText(m_store, kHelpPageURL)));
}

void CustomModalWindowController::didTapDoneButton() {
    // done hides the dialog and emits finished, which runs the handler connected in beginSheet.
    m_window->done(kDone);
}

void CustomModalWindowController::didTapCancelButton() {
    m_window->done(kCancel);
}

} // namespace pictavo::settings
