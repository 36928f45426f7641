/*
 * Builds and runs the preferences window, which edits the copy switch, the output folder and the
 * format. The window is made on first use: controls first, then the format rows, then the stored
 * values are loaded into them. User actions write to the store and synchronize at once, so APPLY
 * only refreshes the summary line and closes. A batch window slot, filled on demand by a factory,
 * is shared by all controllers, and the quick setup dialog edits the same store, after which the
 * controls are loaded again.
 */
#include "PTSettingsWindowController.h"

#include "Log.h"
#include "MLBrowseButton.h"
#include "OutputFolderPaths.h"
#include "OutputFolderView.h"
#include "PTBatchWindow.h"
#include "PTPrefWindowView.h"
#include "SettingsKeys.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pictavo::settings {

namespace {

// The class's own batch slot and what fills it.
BatchConverterWindowFactory& batchFactory() {
    // Made on the first call and kept for the whole run, so a factory set through one controller
    // serves them all.
    static BatchConverterWindowFactory factory;
    return factory;
}
std::unique_ptr<BatchConverterWindow>& batchSlot() {
    static std::unique_ptr<BatchConverterWindow> slot;
    return slot;
}
// Calls the factory only while the slot is empty. If there is no factory, or it returns null, the
// result is null and the next call tries again.
BatchConverterWindow* filledBatchSlot() {
    if (!batchSlot() && batchFactory())
        batchSlot() = batchFactory()();
    return batchSlot().get();
}

const QColor kPanelTextColor(30, 30, 30);

} // namespace

PTSettingsWindowController::PTSettingsWindowController(UserDefaults& store, QObject* parent)
    : QObject(parent), m_store(store) {}

PTSettingsWindowController::~PTSettingsWindowController() {
    // The window is created without a parent, so no Qt parent deletes it. Deleting null is
    // harmless when it was never built.
    delete m_window.data();
}

void PTSettingsWindowController::setBatchWindowFactory(BatchConverterWindowFactory factory) {
    // A window already in the slot stays there; the new factory is used once the slot is empty.
    batchFactory() = std::move(factory);
}

BatchConverterWindow* PTSettingsWindowController::batchWindow() {
    // Only looks, without filling the slot, so it can be null. The slot keeps ownership, and the
    // pointer dies with resetBatchWindowSlot.
    return batchSlot().get();
}

void PTSettingsWindowController::resetBatchWindowSlot() {
    batchSlot().reset();
}

QAbstractButton* PTSettingsWindowController::okButton() const {
    return m_okButton;
}

// Later calls return the same window. Methods that touch controls call this first, because the
// control pointers are set only here and in createRadioButtons.
controls::PTBatchWindow* PTSettingsWindowController::window() {
    if (m_window)
        return m_window;
    m_window = new controls::PTBatchWindow;
    m_window->setFixedSize(kWidth, kHeight);

    // Made before the controls, which are its siblings rather than its children: later siblings
    // are stacked above it, and their positions count from the window's corner.
    auto* panel = new controls::PTPrefWindowView(m_window);
    panel->setGeometry(0, controls::PTBatchWindow::kContentTop, kWidth,
                       kHeight - controls::PTBatchWindow::kContentTop);

    m_coptFilesToFolderBt = new QCheckBox(tr("Copy converted files to an output folder"), m_window);
    m_coptFilesToFolderBt->setGeometry(20, 40, 420, 22);
    // This signal also fires when code changes the box, so loadControls has to block it.
    connect(m_coptFilesToFolderBt, &QCheckBox::stateChanged, this,
            [this](int state) { OnCopyFilesToFolder(state == Qt::Checked ? 1 : 0); });

    auto* folderLabel = new QLabel(tr("Output folder:"), m_window);
    folderLabel->setGeometry(40, 66, 300, 20);

    m_outputFolderTextField = new QLineEdit(m_window);
    m_outputFolderTextField->setGeometry(40, 88, 330, 32);
    m_outputFolderTextField->setPlaceholderText(tr("Type or choose a folder"));
    // textEdited reports typing only. The setText calls elsewhere in this class therefore do not
    // come back as store writes.
    connect(m_outputFolderTextField, &QLineEdit::textEdited, this,
            &PTSettingsWindowController::controlTextDidChange);

    m_browseFolderBt = new controls::MLBrowseButton(m_window);
    m_browseFolderBt->setGeometry(370, 88, 32, 32);
    m_browseFolderBt->setToolTip(tr("Choose a folder"));
    connect(m_browseFolderBt, &QAbstractButton::clicked, this, &PTSettingsWindowController::OnBrowserFolder);

    auto* formatLabel = new QLabel(tr("Output format:"), m_window);
    formatLabel->setGeometry(20, 136, 300, 20);

    auto* summaryLabel = new QLabel(tr("Copies go to:"), m_window);
    summaryLabel->setGeometry(20, 238, 90, 20);
    m_textField = new QLineEdit(m_window);
    m_textField->setGeometry(110, 238, 330, 20);
    m_textField->setReadOnly(true);
    m_textField->setFrame(false);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->setPlaceholderText(tr("no folder chosen"));
    // Looks like a label on the panel rather than an input.
    QPalette summaryPalette = m_textField->palette();
    summaryPalette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(summaryPalette);

    m_batchButton = new QPushButton(tr("Batch Converter"), m_window);
    m_batchButton->setGeometry(20, 276, 130, 30);
    m_batchButton->setToolTip(tr("Open a batch converter window"));
    connect(m_batchButton, &QPushButton::clicked, this, &PTSettingsWindowController::OnOpenBatchConverter);

    m_outputFolderDialogButton = new QPushButton(tr("Quick Setup…"), m_window);
    m_outputFolderDialogButton->setGeometry(158, 276, 120, 30);
    m_outputFolderDialogButton->setToolTip(tr("Set the output folder and format in a small dialog"));
    connect(m_outputFolderDialogButton, &QPushButton::clicked, this,
            &PTSettingsWindowController::OnShowOutputFolderDialog);

    m_okButton = new QPushButton(tr("APPLY"), m_window);
    m_okButton->setGeometry(kWidth - 20 - 90, 276, 90, 30);
    m_okButton->setDefault(true);
    connect(m_okButton, &QAbstractButton::clicked, this, &PTSettingsWindowController::OnAPPLY);

    for (QWidget* label : {static_cast<QWidget*>(folderLabel), static_cast<QWidget*>(formatLabel),
                           static_cast<QWidget*>(summaryLabel)}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kPanelTextColor);
        label->setPalette(palette);
    }
    setTitleColorForButton(m_coptFilesToFolderBt, kPanelTextColor);

    // The rows must exist before the stored format is selected, and the controls before
    // windowDidLoad loads values into them.
    createRadioButtons();
    windowDidLoad();
    return m_window;
}

void PTSettingsWindowController::createRadioButtons() {
    struct Row {
        const char* title;
        std::int64_t tag;
    };
    // PNG follows the two formats the rows were laid out for; the rows grow upwards from the same
    // bottom edge, as a taller cell matrix at the same origin would.
    const Row rows[] = {{"SVG", kFormatSVG}, {"PDF", kFormatPDF}, {"PNG", kFormatPNG}};
    const int rowCount = static_cast<int>(std::size(rows));
    const int height = rowCount * kFormatRowHeight;

    auto* matrix = new QWidget(m_window);
    matrix->setObjectName("formatRows");
    // The bottom edge stays at kHeight - kFormatRowsBottom whatever the row count; a fourth row
    // would move the top up by one kFormatRowHeight.
    matrix->setGeometry(kFormatRowsX, kHeight - kFormatRowsBottom - height, kFormatRowsWidth, height);
    m_formatChoice = new QButtonGroup(matrix);
    m_formatChoice->setExclusive(true);
    for (int i = 0; i < rowCount; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(rows[i].title), matrix);
        button->setGeometry(0, i * kFormatRowHeight, kFormatRowsWidth, kFormatRowHeight);
        setTitleColorForButton(button, kPanelTextColor);
        // The button id is the stored format value itself, so a click passes it straight to
        // OnSelectFormat and a stored value finds its row by id, without a lookup table.
        m_formatChoice->addButton(button, static_cast<int>(rows[i].tag));
    }
    // idClicked comes from clicks, not from setChecked, so selecting the stored row writes
    // nothing.
    connect(m_formatChoice, &QButtonGroup::idClicked, this, &PTSettingsWindowController::OnSelectFormat);
    selectStoredFormat();
}

void PTSettingsWindowController::selectStoredFormat() {
    const std::int64_t format = m_store.integerForKey(kFormat);
    // Null when no row has that id, as for a stored 7.
    QAbstractButton* row = m_formatChoice->button(static_cast<int>(format));
    if (row) {
        row->setChecked(true);
        return;
    }
    // A value no row stands for selects none.
    m_formatChoice->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // around this loop and restored afterwards.
    for (QAbstractButton* button : m_formatChoice->buttons())
        button->setChecked(false);
    m_formatChoice->setExclusive(true);
}

void PTSettingsWindowController::windowDidLoad() {
    m_window->center();
    // Looks at the slot without filling it: opening the preferences must not create a batch window
    // merely to order it out.
    if (BatchConverterWindow* batch = batchWindow())
        batch->orderOut();
    m_window->setTitle(tr("Preferences"));
    loadControls();
}

void PTSettingsWindowController::loadControls() {
    const bool on = m_store.integerForKey(kCopyFilesToFolder) != 0;
    {
        // Without the blocker, showing the stored state would run OnCopyFilesToFolder and write
        // the value back. The folder controls are therefore enabled by hand below.
        const QSignalBlocker blocker(m_coptFilesToFolderBt);
        m_coptFilesToFolderBt->setChecked(on);
    }
    enableFolderControls(on);
    const QString folder =
        QString::fromStdString(m_store.stringForKey(kOutputFolder).value_or(std::string()));
    m_outputFolderTextField->setText(folder);
    m_textField->setText(folder);
    m_store.synchronize();
}

void PTSettingsWindowController::enableFolderControls(bool enabled) {
    m_outputFolderTextField->setEnabled(enabled);
    m_browseFolderBt->setEnabled(enabled);
    m_textField->setEnabled(enabled);
    // The color is set for all three groups because Qt picks the group from the widget's state; a
    // disabled field would otherwise use its own gray. Enabling takes the color from the
    // application's palette, which undoes the light gray.
    QPalette palette = m_textField->palette();
    const QColor color =
        enabled ? QApplication::palette().color(QPalette::Active, QPalette::Text) : QColor(Qt::lightGray);
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    palette.setColor(QPalette::Disabled, QPalette::Text, color);
    m_textField->setPalette(palette);
}

void PTSettingsWindowController::showWindow() {
    QWidget* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void PTSettingsWindowController::close() {
    if (m_window)
        m_window->close();
}

void PTSettingsWindowController::setTitleColorForButton(QAbstractButton* button, const QColor& color) {
    // Both roles are set, since styles may draw a push button's title with one and a check box's
    // or radio button's with the other.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

void PTSettingsWindowController::OnSelectFormat(int row) {
    m_store.setInteger(kFormat, row);
    m_store.synchronize();
}

void PTSettingsWindowController::OnCopyFilesToFolder(int state) {
    // The state is 1 or 0 as passed by the check box handler, and the folder controls follow it at
    // once.
    m_store.setInteger(kCopyFilesToFolder, state);
    m_store.synchronize();
    enableFolderControls(state != 0);
}

void PTSettingsWindowController::OnBrowserFolder() {
    QFileDialog panel(m_window, tr("Choose Output Folder"));
    panel.setFileMode(QFileDialog::Directory);
    // Files are listed as well, so the user can see what a folder holds; useChosenPath turns a
    // file into its folder.
    panel.setOption(QFileDialog::ShowDirsOnly, false);
    // Leaves before anything is stored when the panel is cancelled.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    useChosenPath(panel.selectedFiles().constFirst());
}

bool PTSettingsWindowController::useChosenPath(const QString& path) {
    // Checked before window() is called, so a missing item neither builds the window nor changes a
    // field. An existing "/a/b.svg" puts "/a" into both fields and the store.
    const std::optional<std::string> folder = OutputFolderPaths::folderForChosenItem(path.toStdString());
    if (!folder)
        return false;
    // Building the window loads the stored folder into the fields, so it has to happen before the
    // new text is set.
    window();
    const QString text = QString::fromStdString(*folder);
    m_outputFolderTextField->setText(text);
    m_textField->setText(text);
    m_store.setString(kOutputFolder, *folder);
    m_store.synchronize();
    return true;
}

void PTSettingsWindowController::controlTextDidChange(const QString& text) {
    // Runs at each edit: typing "/a" stores "/" and then "/a". Existence is not checked, as a
    // half-typed path rarely names a folder, and the summary line waits for APPLY.
    m_store.setString(kOutputFolder, text.toStdString());
    m_store.synchronize();
}

void PTSettingsWindowController::OnAPPLY() {
    window();
    // Taken from the store, which already holds typed and chosen folders alike, so there is
    // nothing left to save here.
    m_textField->setText(QString::fromStdString(m_store.stringForKey(kOutputFolder).value_or(std::string())));
    m_store.synchronize();
    m_window->hide();
    m_window->close();
}

void PTSettingsWindowController::OnOpenBatchConverter() {
    // The first click makes the window through the factory; later clicks show the same one until
    // the slot is reset.
    if (BatchConverterWindow* batch = filledBatchSlot())
        batch->show();
    else
        pictavo::logLine("No batch converter window to open");
}

void PTSettingsWindowController::OnCloseBatchConverter() {
    if (BatchConverterWindow* batch = filledBatchSlot())
        batch->close();
}

void PTSettingsWindowController::OnShowOutputFolderDialog() {
    std::shared_ptr<OutputFolderView> dialog =
        OutputFolderView::alertWithMessageText({}, {}, tr("Cancel"), m_store);
    dialog->beginSheetModalForWindow(window(), [this](OutputFolderView&, int code, void*) {
        // The dialog stores as the user acts, so this window catches up whichever button ended it.
        loadControls();
        // loadControls covers the switch and the folder but not the format rows, so these are
        // refreshed separately. The signal goes out last, when its receivers already find this
        // window up to date.
        selectStoredFormat();
        emit outputFolderDialogFinished(code);
    });
}

} // namespace pictavo::settings
