/*
 * Runs the preferences window and opens the batch converter window. The window and its model are
 * made on the first call of window(), and handlers call that before touching m_model. Choices go
 * through the model and are shown again by showChoices() and showFolder(); a typed folder goes to
 * the model at each edit, but the summary line waits for OnAPPLY(). The quick setup dialog edits
 * the same store through a model of its own, so this window reloads when that dialog ends. The
 * batch window sits in a slot shared by the whole class, not by one controller.
 */
#include "settings/window/PTSettingsWindowController.h"

#include "base/Log.h"
#include "controls/MLBrowseButton.h"
#include "controls/PTBatchWindow.h"
#include "controls/PTPrefWindowView.h"
#include "settings/SettingsKeys.h"
#include "settings/window/OutputFolderView.h"
#include "settings/window/TextColourForState.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pictavo::settings {

namespace {

// The class's own batch slot and what fills it.
BatchConverterWindowFactory& batchFactory() {
    // A function-local static is built on first use, so a factory can be set during start-up
    // whatever the order in which other statics are initialised.
    static BatchConverterWindowFactory factory;
    return factory;
}
// Owns the one batch window, which lives until resetBatchWindowSlot() or the end of the program.
std::unique_ptr<BatchConverterWindow>& batchSlot() {
    static std::unique_ptr<BatchConverterWindow> slot;
    return slot;
}
// Makes the batch window on first need and returns the same one afterwards. The result is null
// when no factory is set or the factory gives nothing; in that case the slot stays empty and the
// next call tries again.
BatchConverterWindow* filledBatchSlot() {
    if (!batchSlot() && batchFactory())
        batchSlot() = batchFactory()();
    return batchSlot().get();
}

const QColor kPanelTextColor(30, 30, 30);

} // namespace

// Makes no window or model yet; window() does that when first needed.
PTSettingsWindowController::PTSettingsWindowController(UserDefaults& store, QObject* parent)
    : QObject(parent), m_store(store) {}

PTSettingsWindowController::~PTSettingsWindowController() {
    delete m_window.data();
}

// Affects only a slot still to be filled: a batch window already made stays until the slot is
// reset.
void PTSettingsWindowController::setBatchWindowFactory(BatchConverterWindowFactory factory) {
    batchFactory() = std::move(factory);
}

// Looks without creating, unlike filledBatchSlot(), so null means that no batch window has been
// made or that it was reset.
BatchConverterWindow* PTSettingsWindowController::batchWindow() {
    return batchSlot().get();
}

void PTSettingsWindowController::resetBatchWindowSlot() {
    // Destroys the batch window, so pointers got from batchWindow() are invalid afterwards. The
    // next request makes a new one with the current factory.
    batchSlot().reset();
}

QAbstractButton* PTSettingsWindowController::okButton() const {
    return m_okButton;
}

// Builds the window once and returns the same one while it exists. The steps at the end depend on
// order: createRadioButtons() makes the groups that windowDidLoad() fills through showChoices(),
// and both need the model made at the start.
controls::PTBatchWindow* PTSettingsWindowController::window() {
    if (m_window)
        return m_window;
    m_model = std::make_unique<OutputSettings>(m_store, OutputSettings::Form::Preferences);
    m_window = new controls::PTBatchWindow;
    m_window->setFixedSize(kWidth, kHeight);

    // Created before the other controls so that it lies beneath them, and starts at kContentTop to
    // leave the strip above it free.
    auto* panel = new controls::PTPrefWindowView(m_window);
    panel->setGeometry(0, controls::PTBatchWindow::kContentTop, kWidth,
                       kHeight - controls::PTBatchWindow::kContentTop);

    m_coptFilesToFolderBt = new QCheckBox(tr("Copy converted files to an output folder"), m_window);
    m_coptFilesToFolderBt->setGeometry(20, 40, 420, 22);
    connect(m_coptFilesToFolderBt, &QCheckBox::stateChanged, this,
            [this](int state) { OnCopyFilesToFolder(state == Qt::Checked ? 1 : 0); });

    auto* folderLabel = new QLabel(tr("Output folder:"), m_window);
    folderLabel->setGeometry(40, 66, 300, 20);

    m_outputFolderTextField = new QLineEdit(m_window);
    m_outputFolderTextField->setGeometry(40, 88, 330, 32);
    m_outputFolderTextField->setPlaceholderText(tr("Type or choose a folder"));
    // textEdited fires for the user's typing only. With textChanged, the setText() in showFolder()
    // would be sent to the model as if it had been typed.
    connect(m_outputFolderTextField, &QLineEdit::textEdited, this,
            &PTSettingsWindowController::controlTextDidChange);

    m_browseFolderBt = new controls::MLBrowseButton(m_window);
    // Starts at 40 + 330 = 370, flush with the right edge of the folder field.
    m_browseFolderBt->setGeometry(370, 88, 32, 32);
    m_browseFolderBt->setToolTip(tr("Choose a folder"));
    connect(m_browseFolderBt, &QAbstractButton::clicked, this, &PTSettingsWindowController::OnBrowserFolder);

    auto* formatLabel = new QLabel(tr("Output format:"), m_window);
    formatLabel->setGeometry(20, 136, 200, 20);
    auto* areaLabel = new QLabel(tr("Page area:"), m_window);
    areaLabel->setGeometry(kAreaRowsX - 20, 136, 200, 20);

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
    // Keeps the 90-wide button 20 from the right edge whatever kWidth is.
    m_okButton->setGeometry(kWidth - 20 - 90, 276, 90, 30);
    // Makes Enter press this button.
    m_okButton->setDefault(true);
    connect(m_okButton, &QAbstractButton::clicked, this, &PTSettingsWindowController::OnAPPLY);

    for (QWidget* label : {static_cast<QWidget*>(folderLabel), static_cast<QWidget*>(formatLabel),
                           static_cast<QWidget*>(areaLabel), static_cast<QWidget*>(summaryLabel)}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kPanelTextColor);
        label->setPalette(palette);
    }
    setTitleColorForButton(m_coptFilesToFolderBt, kPanelTextColor);

    createRadioButtons();
    windowDidLoad();
    return m_window;
}

void PTSettingsWindowController::createRadioButtons() {
    struct Row {
        QString title;
        // Becomes the button's id in its group, so it is both what idClicked hands to the handler
        // and what showChoices() looks up. The rows can be reordered freely as long as each keeps
        // its tag.
        int tag;
        QString toolTip;
    };
    // PNG follows the two formats the rows were laid out for; the rows grow upwards from the same
    // bottom edge, as a taller cell matrix at the same origin would.
    const std::vector<Row> formats = {
        {QStringLiteral("SVG"), int(kFormatSVG), {}},
        {QStringLiteral("PDF"), int(kFormatPDF), {}},
        {QStringLiteral("PNG"), int(kFormatPNG), {}},
        {tr("Text"), int(kFormatText), tr("Every page's text in reading order (NAME.txt)")},
    };
    const std::vector<Row> areas = {
        {tr("Content"), int(Framing::Content), tr("Each page cropped to what is drawn on it")},
        {tr("Whole page"), int(Framing::Page), tr("Each page exactly the drawing's page, margins included")},
    };
    // Worked out from the bottom edge: with four formats the top lies four row heights above it,
    // and a fifth would move the top up by one row height while the bottom stays put.
    const int formatTop = kHeight - kFormatRowsBottom - int(formats.size()) * kFormatRowHeight;
    const auto makeRows = [this](const char* name, const std::vector<Row>& rows, int x, int top, int width) {
        const int height = int(rows.size()) * kFormatRowHeight;
        // Each set of rows gets its own parent widget. Radio buttons sharing a parent exclude one
        // another by default, and the format and area choices must stay independent.
        auto* matrix = new QWidget(m_window);
        matrix->setObjectName(name);
        matrix->setGeometry(x, top, width, height);
        // Owned by the row widget, so the group goes with the window.
        auto* group = new QButtonGroup(matrix);
        group->setExclusive(true);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* button = new QRadioButton(rows[i].title, matrix);
            button->setGeometry(0, int(i) * kFormatRowHeight, width, kFormatRowHeight);
            button->setToolTip(rows[i].toolTip);
            setTitleColorForButton(button, kPanelTextColor);
            group->addButton(button, rows[i].tag);
        }
        return group;
    };
    m_formatChoice = makeRows("formatRows", formats, kFormatRowsX, formatTop, kFormatRowsWidth);
    // Row for row beside the format: Content level with SVG.
    m_areaChoice = makeRows("areaRows", areas, kAreaRowsX, formatTop, kAreaRowsWidth);
    // idClicked passes the tag, not the position, and is not emitted by setChecked(), so showing
    // the model does not store anything.
    connect(m_formatChoice, &QButtonGroup::idClicked, this, &PTSettingsWindowController::OnSelectFormat);
    connect(m_areaChoice, &QButtonGroup::idClicked, this, &PTSettingsWindowController::OnSelectArea);
}

void PTSettingsWindowController::windowDidLoad() {
    m_window->center();
    // Puts away a batch window that already exists. batchWindow() is used so that opening the
    // preferences does not create one just to hide it.
    if (BatchConverterWindow* batch = batchWindow())
        batch->orderOut();
    m_window->setTitle(tr("Preferences"));
    showChoices();
    showFolder();
}

void PTSettingsWindowController::showChoices() {
    // An unset format becomes -1, an id no row has, so button() returns null and the other branch
    // clears the rows.
    if (QAbstractButton* row = m_formatChoice->button(int(m_model->format().value_or(-1)))) {
        row->setChecked(true);
    } else {
        // A value no row stands for selects none.
        m_formatChoice->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is off
        // during this loop and is restored right after it.
        for (QAbstractButton* button : m_formatChoice->buttons())
            button->setChecked(false);
        m_formatChoice->setExclusive(true);
    }
    // Has no fallback like the format's, so framing() must always give a value with a row.
    m_areaChoice->button(int(m_model->framing()))->setChecked(true);

    const bool on = m_model->copiesToFolder();
    {
        // Setting the box would otherwise emit stateChanged, and OnCopyFilesToFolder() would store
        // the value and call back into this method.
        const QSignalBlocker blocker(m_coptFilesToFolderBt);
        m_coptFilesToFolderBt->setChecked(on);
    }
    // With copying off the folder controls are disabled but keep their text, so the folder is
    // still there when the switch goes back on.
    m_outputFolderTextField->setEnabled(on);
    m_browseFolderBt->setEnabled(on);
    m_textField->setEnabled(on);
    showTextAsOn(m_textField, on);
}

// Overwrites the folder field, so it is called after a load, a chosen path or the quick setup
// dialog, and not while the user types.
void PTSettingsWindowController::showFolder() {
    const QString folder = QFile::decodeName(QByteArray::fromStdString(m_model->folderText()));
    m_outputFolderTextField->setText(folder);
    m_textField->setText(folder);
}

void PTSettingsWindowController::showWindow() {
    QWidget* w = window();
    // show() alone would leave an already open window behind others, so it is also raised and
    // activated.
    w->show();
    w->raise();
    w->activateWindow();
}

void PTSettingsWindowController::close() {
    // Tests the pointer instead of calling window(), which would build a window only to close it.
    if (m_window)
        m_window->close();
}

void PTSettingsWindowController::setTitleColorForButton(QAbstractButton* button, const QColor& color) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

void PTSettingsWindowController::OnSelectFormat(int row) {
    // Called for its side effect: it creates m_model when the handler is used before the window
    // was ever asked for.
    window();
    m_model->selectFormat(row);
    showChoices();
}

void PTSettingsWindowController::OnSelectArea(int row) {
    window();
    // A row other than the whole-page one is stored as Content.
    m_model->selectFraming(row == int(Framing::Page) ? Framing::Page : Framing::Content);
    showChoices();
}

void PTSettingsWindowController::OnCopyFilesToFolder(int state) {
    window();
    // Any non-zero state means on; the check box connection sends 1 for checked and 0 otherwise.
    m_model->setCopiesToFolder(state != 0);
    showChoices();
}

void PTSettingsWindowController::OnBrowserFolder() {
    QFileDialog panel(m_window, tr("Choose Output Folder"));
    panel.setFileMode(QFileDialog::Directory);
    // Files are listed beside the folders, so the user can see what a folder holds.
    panel.setOption(QFileDialog::ShowDirsOnly, false);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    useChosenPath(panel.selectedFiles().constFirst());
}

// Returns false when the model refuses the path, and then both fields keep their text. On success
// only the folder is shown again, since the other choices have not changed.
bool PTSettingsWindowController::useChosenPath(const QString& path) {
    window();
    if (!m_model->chooseFolder(QFile::encodeName(path).toStdString()))
        return false;
    showFolder();
    return true;
}

void PTSettingsWindowController::controlTextDidChange(const QString& text) {
    window();
    // The field keeps what is typed; the summary follows at APPLY.
    m_model->typeFolder(QFile::encodeName(text).toStdString());
}

void PTSettingsWindowController::OnAPPLY() {
    window();
    m_model->apply();
    // Read back from the model after apply(), so the summary shows the folder the model now holds
    // rather than the raw text of the field.
    m_textField->setText(QFile::decodeName(QByteArray::fromStdString(m_model->folderText())));
    m_window->hide();
    m_window->close();
}

void PTSettingsWindowController::OnOpenBatchConverter() {
    // Null here means that no factory is set or that it returned nothing; the click then only
    // leaves a line in the log.
    if (BatchConverterWindow* batch = filledBatchSlot())
        batch->show();
    else
        pictavo::logLine("No batch converter window to open");
}

void PTSettingsWindowController::OnCloseBatchConverter() {
    if (BatchConverterWindow* batch = filledBatchSlot())
        batch->close();
}

// The empty confirm title gives the button its default, "APPLY". The local pointer ends with this
// method, and the sheet's own reference keeps the dialog until it is finished. The callback
// captures this controller, which must still exist when the sheet ends.
void PTSettingsWindowController::OnShowOutputFolderDialog() {
    std::shared_ptr<OutputFolderView> dialog =
        OutputFolderView::alertWithMessageText({}, {}, tr("Cancel"), m_store);
    dialog->beginSheetModalForWindow(window(), [this](OutputFolderView&, int code, void*) {
        // The dialog stores as the user acts, so this window catches up whichever button ended it.
        m_model->reload();
        showChoices();
        showFolder();
        // Sent after the controls are refreshed, so a receiver sees the new state. The code is
        // 1000 for confirm and 1001 for cancel or dismissal.
        emit outputFolderDialogFinished(code);
    });
}

} // namespace pictavo::settings
