/*
 * Builds and drives the output settings dialog, laid out in fixed pixel positions. A user's choice
 * goes from a control to its handler, on to m_model, and back through showModel(), so the controls
 * show what the model holds rather than what was clicked. The window ends through btnAction() or
 * by being dismissed. runModal() then returns the code itself, while a sheet gets it through the
 * finished signal and sheetDidEnd(); m_isSheet tells the two apart and is set before the window
 * opens. A sheet holds a reference to its own object while it is up.
 */
#include "settings/window/OutputFolderView.h"

#include "controls/MLBrowseButton.h"
#include "controls/PTPrefWindowView.h"
#include "settings/SettingsKeys.h"
#include "settings/window/TextColourForState.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace pictavo::settings {

namespace {
// Dynamic property holding the code a button ends the dialog with. A button without it would read
// as 0, which is QDialog::Rejected and so counts as cancelling.
const char* const kTagProperty = "tag";
const QColor kPanelTextColor(30, 30, 30);

// Sets both roles because labels draw with WindowText, while for check boxes and radio buttons the
// role depends on the style.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
} // namespace

// Returns a shared_ptr because beginSheetModalForWindow() calls shared_from_this(), which throws
// std::bad_weak_ptr on an object no shared_ptr owns.
std::shared_ptr<OutputFolderView> OutputFolderView::alertWithMessageText(const QString&,
                                                                         const QString& okTitle,
                                                                         const QString& cancelTitle,
                                                                         UserDefaults& store) {
    auto dialog = std::make_shared<OutputFolderView>(store);
    dialog->m_okButton->setText(okTitle.isEmpty() ? QStringLiteral("APPLY") : okTitle);
    dialog->m_okButton->setProperty(kTagProperty, kOKTag);
    if (cancelTitle.isEmpty()) {
        // Only the button goes: Escape still ends the dialog, with kCancelTag.
        dialog->m_cancelButton->hide();
    } else {
        dialog->m_cancelButton->setText(cancelTitle);
        dialog->m_cancelButton->setProperty(kTagProperty, kCancelTag);
        dialog->m_cancelButton->show();
    }
    return dialog;
}

// build() has to come first, since showModel() uses the controls without checking that they exist.
OutputFolderView::OutputFolderView(UserDefaults& store) : m_model(store, OutputSettings::Form::Preferences) {
    build();
    showModel(true);
}

OutputFolderView::~OutputFolderView() {
    // A sheet's window belongs to the parent it was shown on and may have been destroyed with it.
    // The QPointer is null then, and deleting null does nothing.
    delete m_window.data();
}

// Controls are children of m_window and the connections use it as their context, so both go when
// the window does.
void OutputFolderView::build() {
    constexpr int width = 440, height = 290;
    m_window = new QDialog;
    m_window->setWindowTitle(QObject::tr("Output Folder"));
    m_window->setFixedSize(width, height);

    // Made before the other controls, so it lies beneath them: later siblings stack on top.
    auto* panel = new controls::PTPrefWindowView(m_window);
    panel->setGeometry(0, 0, width, height);

    m_coptFilesToFolderBt = new QCheckBox(QObject::tr("Copy converted files to an output folder"), m_window);
    m_coptFilesToFolderBt->setGeometry(20, 16, 400, 22);
    // stateChanged also fires when code sets the box, which is why showModel() blocks its signals.
    QObject::connect(m_coptFilesToFolderBt, &QCheckBox::stateChanged, m_window,
                     [this](int state) { OnCopyFilesToFolder(state == Qt::Checked ? 1 : 0); });

    auto* folderLabel = new QLabel(QObject::tr("Output folder:"), m_window);
    folderLabel->setGeometry(20, 44, 300, 20);
    m_outputFolderTextField = new QLineEdit(m_window);
    m_outputFolderTextField->setGeometry(20, 66, 300, 32);
    m_outputFolderTextField->setPlaceholderText(QObject::tr("Choose a folder"));
    // Editing here stores nothing: the folder is set by choosing it or going up.
    m_outputFolderTextField->setReadOnly(true);
    m_browseButton = new controls::MLBrowseButton(m_window);
    m_browseButton->setGeometry(320, 66, 32, 32);
    m_browseButton->setToolTip(QObject::tr("Choose a folder"));
    QObject::connect(m_browseButton, &QAbstractButton::clicked, m_window, [this] { OnBrowserFolder(); });
    m_tryButton = new QPushButton(QObject::tr("Up"), m_window);
    m_tryButton->setGeometry(362, 66, 58, 32);
    m_tryButton->setToolTip(QObject::tr("Use the folder one level up"));
    QObject::connect(m_tryButton, &QPushButton::clicked, m_window, [this] { OnTry(); });

    auto* formatLabel = new QLabel(QObject::tr("Output format:"), m_window);
    formatLabel->setGeometry(20, 110, 180, 20);
    auto* areaLabel = new QLabel(QObject::tr("Page area:"), m_window);
    areaLabel->setGeometry(220, 110, 180, 20);
    // Radio rows, 20 high each, ids as stored.
    const auto makeRows = [this](const QRect& frame, const std::vector<std::pair<QString, QString>>& rows) {
        auto* matrix = new QWidget(m_window);
        matrix->setGeometry(frame);
        auto* group = new QButtonGroup(matrix);
        // The row index becomes the button's id, and showModel() looks buttons up by the stored
        // value, so the order of the rows must match the stored numbers. The fourth format row,
        // Text, has id 3 and sits at y = 60 in the 80-high frame.
        for (int row = 0; row < int(rows.size()); ++row) {
            auto* button = new QRadioButton(rows[row].first, matrix);
            button->setGeometry(0, row * 20, frame.width(), 20);
            button->setToolTip(rows[row].second);
            setTextColor(button, kPanelTextColor);
            group->addButton(button, row);
        }
        return group;
    };
    m_formatChoice =
        makeRows(QRect(40, 132, 125, 80),
                 {{"SVG", {}},
                  {"PDF", {}},
                  {"PNG", {}},
                  {QObject::tr("Text"), QObject::tr("Every page's text in reading order (NAME.txt)")}});
    m_areaChoice = makeRows(
        QRect(240, 132, 180, 40),
        {{QObject::tr("Content"), QObject::tr("Each page cropped to what is drawn on it")},
         {QObject::tr("Whole page"), QObject::tr("Each page exactly the drawing's page, margins included")}});
    // idClicked comes from clicks and not from setChecked(), so showModel() can check rows without
    // calling these handlers.
    QObject::connect(m_formatChoice, &QButtonGroup::idClicked, m_window,
                     [this](int row) { OnSelectFormat(row); });
    QObject::connect(m_areaChoice, &QButtonGroup::idClicked, m_window,
                     [this](int row) { OnSelectArea(row); });

    auto* summaryLabel = new QLabel(QObject::tr("Copies go to:"), m_window);
    summaryLabel->setGeometry(20, 216, 90, 20);
    m_textField = new QLineEdit(m_window);
    m_textField->setGeometry(110, 216, 310, 20);
    m_textField->setReadOnly(true);
    m_textField->setFrame(false);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->setPlaceholderText(QObject::tr("no folder chosen"));
    QPalette summaryPalette = m_textField->palette();
    summaryPalette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(summaryPalette);

    m_cancelButton = new QPushButton(QObject::tr("Cancel"), m_window);
    m_cancelButton->setGeometry(230, 246, 90, 30);
    // Both tags are set here as well, so that a dialog made directly with the constructor ends
    // with the right codes.
    m_cancelButton->setProperty(kTagProperty, kCancelTag);
    m_okButton = new QPushButton(QStringLiteral("APPLY"), m_window);
    m_okButton->setGeometry(330, 246, 90, 30);
    m_okButton->setProperty(kTagProperty, kOKTag);
    m_okButton->setDefault(true);
    // The button is captured by value because the loop variable is gone by the time of a click.
    for (QPushButton* button : {m_okButton, m_cancelButton})
        QObject::connect(button, &QPushButton::clicked, m_window, [this, button] { btnAction(button); });

    for (QWidget* widget : {static_cast<QWidget*>(m_coptFilesToFolderBt), static_cast<QWidget*>(folderLabel),
                            static_cast<QWidget*>(formatLabel), static_cast<QWidget*>(areaLabel),
                            static_cast<QWidget*>(summaryLabel)})
        setTextColor(widget, kPanelTextColor);

    // Closing the window by other means (Escape, the window manager) counts as cancelling.
    QObject::connect(m_window, &QDialog::finished, m_window, [this](int code) {
        // Under runModal() the code is returned from exec(), so nothing is reported here. A
        // dismissed sheet arrives as 0 and is passed on as 1001; 1000 and 1001 pass unchanged.
        if (m_isSheet)
            sheetDidEnd(code == QDialog::Rejected ? kCancelTag : code);
    });
}

// For when the store was changed elsewhere: the model is read afresh before the controls are
// filled, folder fields included.
void OutputFolderView::loadControls() {
    m_model.reload();
    showModel(true);
}

void OutputFolderView::showModel(bool showFolderText) {
    // The dialog opens on the stored format, as the other settings windows do.
    if (QAbstractButton* row = m_formatChoice->button(int(m_model.format().value_or(-1))))
        row->setChecked(true);
    // Used without a null check, so framing() must give a value that has a row: 0 or 1.
    m_areaChoice->button(int(m_model.framing()))->setChecked(true);
    const bool on = m_model.copiesToFolder();
    {
        // Without the blocker, setChecked() would call OnCopyFilesToFolder(), which stores the
        // value again and re-enters this method.
        const QSignalBlocker blocker(m_coptFilesToFolderBt);
        m_coptFilesToFolderBt->setChecked(on);
    }
    m_outputFolderTextField->setEnabled(on);
    m_browseButton->setEnabled(on);
    m_tryButton->setEnabled(on);
    m_textField->setEnabled(on);
    showTextAsOn(m_textField, on);
    if (showFolderText) {
        // The model keeps the path as bytes in the file system's encoding, so it is decoded for
        // display; useChosenPath() encodes the other way.
        const QString folder = QFile::decodeName(QByteArray::fromStdString(m_model.folderText()));
        m_outputFolderTextField->setText(folder);
        m_textField->setText(folder);
    }
}

int OutputFolderView::runModal() {
    // Cleared in case the same dialog was a sheet before; otherwise the finished handler would
    // call the old callback.
    m_isSheet = false;
    m_window->setWindowModality(Qt::ApplicationModal);
    const int code = m_window->exec();
    return code == QDialog::Rejected ? kCancelTag : code;
}

void OutputFolderView::beginSheetModalForWindow(QWidget* parent, SheetDidEnd didEnd, void* contextInfo) {
    m_isSheet = true;
    m_sheetDidEnd = std::move(didEnd);
    m_contextInfo = contextInfo;
    // The caller may drop its pointer as soon as this returns. This self-reference keeps the
    // object until sheetDidEnd() hands it to the timer.
    m_keepAlive = shared_from_this();
    // The existing flags are passed along because setParent() without flags would turn the dialog
    // into an embedded child instead of a window.
    m_window->setParent(parent, m_window->windowFlags() | Qt::Sheet);
    m_window->setWindowModality(Qt::WindowModal);
    // Where a sheet hangs: centred on the parent, just below its title band.
    const QPoint top = parent->mapToGlobal(QPoint(parent->width() / 2, 0));
    // On a parent 800 wide the 440-wide dialog starts 400 - 220 = 180 from the parent's left edge.
    m_window->move(top.x() - m_window->width() / 2, top.y() + 27);
    m_window->open();
}

// Runs inside the finished signal, with btnAction() often still on the stack and about to use
// m_window, so the last reference must not be dropped here.
void OutputFolderView::sheetDidEnd(int returnCode) {
    if (m_sheetDidEnd)
        m_sheetDidEnd(*this, returnCode, m_contextInfo);
    // Let go only once the signal that ended the sheet has returned.
    QTimer::singleShot(0, qApp, [keep = std::move(m_keepAlive)] {});
}

void OutputFolderView::btnAction(QAbstractButton* sender) {
    const int tag = sender->property(kTagProperty).toInt();
    // Hides the window and emits finished with the tag. The close() that follows finds it hidden,
    // so it does not reject and end the dialog a second time.
    m_window->done(tag);
    m_window->close();
}

// The folder is untouched by this choice, so showModel(false) leaves both text fields alone.
void OutputFolderView::OnSelectFormat(int row) {
    m_model.selectFormat(row);
    showModel(false);
}

void OutputFolderView::OnSelectArea(int row) {
    // Any row other than the whole-page one counts as Content, so no unknown value reaches the
    // model.
    m_model.selectFraming(row == int(Framing::Page) ? Framing::Page : Framing::Content);
    showModel(false);
}

void OutputFolderView::OnCopyFilesToFolder(int state) {
    m_model.setCopiesToFolder(state != 0);
    showModel(false);
}

void OutputFolderView::OnBrowserFolder() {
    QFileDialog panel(m_window, QObject::tr("Choose Output Folder"));
    panel.setFileMode(QFileDialog::Directory);
    // Cancelling the panel leaves model and controls as they were.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    useChosenPath(panel.selectedFiles().constFirst());
}

bool OutputFolderView::useChosenPath(const QString& path) {
    // The model decides whether the path can be used. On refusal the fields are not refreshed and
    // go on showing the earlier folder.
    if (!m_model.chooseFolder(QFile::encodeName(path).toStdString()))
        return false;
    showModel(true);
    return true;
}

void OutputFolderView::OnTry() {
    // The summary follows the folder field, or it would show a folder no longer stored.
    if (m_model.goUp())
        showModel(true);
}

} // namespace pictavo::settings
