/*
 * Builds the batch window in code and ties its widgets to the stored settings and the conversion
 * queue. Drawings come in through didSelectedFiles, which brings the job list, the model and the
 * total up to date before it starts the queue. Progress comes back through the queue's callback,
 * which collects changed items under a mutex and posts flushChangedItems to repaint rows, status
 * line and button on the GUI thread. Both settings sheets share one pointer, so only one is open
 * at a time. windowDidLoad makes the widgets and the queue that the other methods use, so the
 * constructor runs it.
 */
#include "batch/window/PTBatchConverterWindowController.h"

#include "base/Log.h"
#include "batch/BatchTexts.h"
#include "batch/window/BatchListModel.h"
#include "batch/window/PTCollectionView.h"
#include "batch/window/PTCollectionViewItem.h"
#include "batch/window/PTDragAndDropView.h"
#include "batch/window/RatingPanel.h"
#include "controls/MLBrowseButton.h"
#include "controls/MLColoredButton.h"
#include "controls/MLHoverButton.h"
#include "controls/PTBatchWindow.h"
#include "controls/VerticalCenterCell.h"
#include "settings/OutputFolderSettings.h"
#include "settings/OutputSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "settings/window/CustomModalWindowController.h"
#include "worker/host/WorkerExport.h"

#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace pictavo::batch {

namespace {

// A text label with its size in pixels, not points. The colour goes into WindowText, the palette
// role a QLabel draws its text with; parent owns the label.
QLabel* label(const QString& text, int pixels, QColor colour, QWidget* parent) {
    auto* field = new QLabel(text, parent);
    QFont font = field->font();
    font.setPixelSize(pixels);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
    return field;
}

// The empty list's balloon: a rounded speech balloon with an arrow pointing down into the window.
QPixmap balloonImage(qreal scale) {
    // The size is in logical units and the pixmap in device pixels: at scale 2 it holds 192 x 168
    // pixels. With the device pixel ratio set before the painter starts, all coordinates below
    // stay within 96 x 84.
    const QSizeF size(96, 84);
    QPixmap pixmap((size * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(4, 4, 88, 62), 14, 14);
    QPainterPath tail;
    // The tail starts at y 64, just inside the balloon, whose lower edge is at 4 + 62 = 66. The
    // overlap lets united() merge both shapes into one outline, with no dashed line between them.
    tail.moveTo(36, 64);
    tail.lineTo(48, 80);
    tail.lineTo(60, 64);
    tail.closeSubpath();
    painter.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawPath(balloon.united(tail));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(48, 18), QPointF(48, 50));
    painter.drawLine(QPointF(36, 40), QPointF(48, 52));
    painter.drawLine(QPointF(60, 40), QPointF(48, 52));
    return pixmap;
}

// The buttons of the window's bottom row: a grey rounded box with its title in white.
controls::MLColoredButton* actionButton(const QString& title, QWidget* parent) {
    return controls::makeGreyButton(title, parent, QColor(92, 92, 92));
}

// The paths as one text for the log: "(a, b)" for two items, "()" for none.
QString joinedPaths(const std::vector<BatchItemPtr>& items) {
    std::string text = "(";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i]->path;
    return QString::fromStdString(text + ")");
}

} // namespace

PTBatchConverterWindowController::PTBatchConverterWindowController(settings::UserDefaults& store,
                                                                   QObject* parent)
    : QObject(parent), m_store(store) {
    windowDidLoad();
}

PTBatchConverterWindowController::~PTBatchConverterWindowController() {
    // The queue goes first: its callback uses this object and its mutex from the queue's thread,
    // so the run must have ended before anything else is taken down. The sheet was built on
    // m_window and goes before it. A flush that is still posted is dropped when the QObject base
    // is destroyed.
    m_queue.reset();
    m_myCustomModalWindowController.reset();
    delete m_window;
}

// Runs once, from the constructor. The widgets come first, then the queue, then the model that
// reads the queue's job list; the calls at the end fill the fields and need all three.
void PTBatchConverterWindowController::windowDidLoad() {
    m_window = new controls::PTBatchWindow;
    m_window->setObjectName(QStringLiteral("PTBatchConverterWindowController"));
    // Wide enough for the long names drawings often have.
    m_window->resize(540, 560);
    m_window->setMinimumSize(400, 420);

    auto* layout = new QVBoxLayout(m_window);
    // The top margin keeps the content below the title band, which lies inside the window's own
    // area.
    layout->setContentsMargins(14, controls::PTBatchWindow::kTitleBandHeight + 8, 14, 12);
    layout->setSpacing(8);

    // The drop target holds the list and, over it, the empty list's hint.
    m_dragAndDropView = new PTDragAndDropView(m_window);
    auto* dropLayout = new QGridLayout(m_dragAndDropView);
    dropLayout->setContentsMargins(0, 0, 0, 0);
    m_filesView = new PTCollectionView(m_dragAndDropView);
    m_filesView->setItemDelegate(new PTCollectionViewItem(m_filesView));
    dropLayout->addWidget(m_filesView, 0, 0);
    // The hint shares grid cell (0, 0) with the list and so lies over it. It lets mouse events
    // through, or it would keep clicks from the list even when its labels are hidden.
    auto* hint = new QWidget(m_dragAndDropView);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addStretch();
    m_balonImageView = new QLabel(hint);
    m_balonImageView->setPixmap(balloonImage(m_window->devicePixelRatioF()));
    m_balonImageView->setAlignment(Qt::AlignCenter);
    hintLayout->addWidget(m_balonImageView);
    m_captionTextField =
        label(tr("Drop CorelDRAW drawings (.cdr) here\nto convert them"), 15, QColor(225, 225, 225), hint);
    m_captionTextField->setAlignment(Qt::AlignCenter);
    hintLayout->addWidget(m_captionTextField);
    hintLayout->addStretch();
    dropLayout->addWidget(hint, 0, 0);
    layout->addWidget(m_dragAndDropView, 1);

    // Status line and total.
    auto* statusRow = new QHBoxLayout;
    m_statusTextField = label(QString(), 13, Qt::white, m_window);
    statusRow->addWidget(m_statusTextField, 1);
    statusRow->addWidget(label(tr("Total:"), 12, QColor(190, 190, 190), m_window));
    m_totalConvertedFilesStatus = label(QString(), 12, Qt::white, m_window);
    m_totalConvertedFilesStatus->setToolTip(tr("Drawings queued in this window, over all sessions"));
    statusRow->addWidget(m_totalConvertedFilesStatus);
    auto* clear = new controls::MLColoredButton(tr("Clear"), m_window);
    clear->setBackgroundColor(QColor(90, 90, 90));
    clear->setTextColor(Qt::white);
    clear->setFixedSize(48, 20);
    // Centres the title by hand: half of the height left over by the font goes above it, so a font
    // 14 high in this button of 20 gets a margin of 3. The fixed size must be set before height()
    // is read.
    clear->setContentsMargins(0, (clear->height() - clear->fontMetrics().height()) / 2, 0, 0);
    clear->setToolTip(tr("Start the total again from 0"));
    statusRow->addWidget(clear);
    layout->addLayout(statusRow);

    // Output folder.
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(0);
    folderRow->addWidget(label(tr("Output folder"), 12, QColor(190, 190, 190), m_window));
    folderRow->addSpacing(8);
    m_outputfolderTextField = new controls::VerticalCenterCell(m_window);
    m_outputfolderTextField->setReadOnly(true);
    m_outputfolderTextField->setFocusPolicy(Qt::NoFocus);
    folderRow->addWidget(m_outputfolderTextField, 1);
    auto* browse = new controls::MLBrowseButton(m_window);
    // The white box as high as the browse button's tab beside it.
    m_outputfolderTextField->setFixedHeight(
        controls::VerticalCenterCell::heightForBoxHeight(browse->sizeHint().height()));
    browse->setToolTip(tr("Choose the output folder"));
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    // Format and the buttons.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(label(tr("Format"), 12, QColor(190, 190, 190), m_window));
    m_formatText = label(QString(), 13, Qt::white, m_window);
    buttonRow->addWidget(m_formatText);
    buttonRow->addStretch();
    auto* reset = actionButton(tr("Reset"), m_window);
    reset->setToolTip(tr("Format SVG, total 0, output folder back to the default"));
    auto* settingsButton = actionButton(tr("Settings"), m_window);
    settingsButton->setToolTip(tr("Output format and folder"));
    m_startStopButton = actionButton(tr("Stop"), m_window);
    buttonRow->addWidget(reset);
    buttonRow->addWidget(settingsButton);
    buttonRow->addWidget(m_startStopButton);
    layout->addLayout(buttonRow);

    // In no layout: showFirstRateAlert sizes and places the panel when it is due.
    m_ratePanel = new RatingPanel(m_window);

    connect(clear, &QAbstractButton::clicked, this, &PTBatchConverterWindowController::cleanTotalFile);
    connect(browse, &QAbstractButton::clicked, this,
            &PTBatchConverterWindowController::OnBrowserOutputSettings);
    connect(reset, &QAbstractButton::clicked, this, &PTBatchConverterWindowController::resetToDefaults);
    connect(settingsButton, &QAbstractButton::clicked, this, &PTBatchConverterWindowController::OpenSettings);
    // One button does both jobs. It tests the same two conditions that updateStartStopButton uses
    // for the title, so the two must be changed together or a click would not do what the button
    // says.
    connect(m_startStopButton, &QAbstractButton::clicked, this, [this] {
        if (m_queue->isStopped() || m_queue->jobs().pendingCount() == 0)
            startConverting();
        else
            stopConverting();
    });
    connect(m_ratePanel, &RatingPanel::visitRatingPage, this,
            &PTBatchConverterWindowController::visitRatingPage);
    connect(m_window, &controls::PTBatchWindow::closed, this,
            &PTBatchConverterWindowController::windowClosed);
    // The guard's answer decides whether the window may close: false keeps it open.
    m_window->setCloseGuard([this] { return windowShouldClose(); });

    // Centred on the screen it opens on.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());

    m_dragAndDropView->setDelegate(this);
    // Refreshes come from the queue's thread and are carried out on the GUI thread, in order.
    // The batch window converts every drawing in a worker.
    static const WorkerConverter inWorkers;
    // The converter is static so that it outlives the queue that uses it. The callback runs on the
    // queue's thread and must not touch a widget or the model; it only notes the item and posts a
    // call.
    m_queue = std::make_unique<BatchQueue>(m_store, inWorkers, [this](const BatchItemPtr& item) {
        std::lock_guard lock(m_changedMutex);
        m_changedItems.push_back(item);
        // Only the item that finds the list empty posts a flush, so a list with items in it means
        // that one is already on its way. Three changes before the GUI thread gets there cost one
        // call; once flushChangedItems has emptied the list, the next change posts again.
        if (m_changedItems.size() == 1)
            QMetaObject::invokeMethod(this, &PTBatchConverterWindowController::flushChangedItems,
                                      Qt::QueuedConnection);
    });
    // The model keeps a reference to the queue's job list, so the queue has to exist by now and
    // must not be replaced later.
    m_model = new BatchListModel(m_queue->jobs(), this);
    m_filesView->setModel(m_model);
    checkCaptionVisibility();
    m_totalConvertedFiles = 0;

    showStoredSettings();
    updateStartStopButton();
}

void PTBatchConverterWindowController::showStoredSettings() {
    // The defaults are registered before the first read, so that keys never stored by the user can
    // still have a value.
    m_store.registerDefaultsFile();
    QString folder = storedText(settings::kDFolder);
    m_totalConvertedFilesStatus->setText(QString::fromStdString(totalFileText(m_store)));
    showFormat();
    // With copying to a folder off, the field shows the placeholder in place of the stored folder.
    // The length is passed along because the text is not taken to end in a null character.
    if (m_store.integerForKey(settings::kCopyFilesToFolder) == 0)
        folder = QString::fromUtf8(settings::kPlaceholderFolderText.data(),
                                   settings::kPlaceholderFolderText.size());
    m_outputfolderTextField->setText(folder);
    m_store.synchronize();
}

void PTBatchConverterWindowController::show() {
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Reads a stored value as a file name, in the encoding the system uses for paths; setters here use
// QFile::encodeName for the way back. A key without a value gives an empty string.
QString PTBatchConverterWindowController::storedText(std::string_view key) const {
    return QFile::decodeName(QByteArray::fromStdString(m_store.stringForKey(key).value_or(std::string())));
}

QString PTBatchConverterWindowController::formatName(long long format) {
    switch (format) {
    case settings::kFormatSVG:
        return QStringLiteral("SVG");
    case settings::kFormatPDF:
        return QStringLiteral("PDF");
    case settings::kFormatPNG:
        return QStringLiteral("PNG");
    case settings::kFormatText:
        return tr("Text");
    // A stored number that is none of the known formats is shown as it is, so the label is never
    // blank.
    default:
        return QString::number(format);
    }
}

void PTBatchConverterWindowController::showFormat() {
    QString text = formatName(m_store.integerForKey(settings::kFormat));
    // Whole pages are the exception worth a word; content is what the outputs always were.
    if (settings::OutputSettings::storedFraming(m_store) == Framing::Page)
        text += tr(", whole pages");
    m_formatText->setText(text);
}

bool PTBatchConverterWindowController::isCaptionVisible() const {
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // window is not shown, although the list is empty and the hint is due.
    return !m_captionTextField->isHidden();
}

void PTBatchConverterWindowController::checkCaptionVisibility() {
    // Asks the job list, not the model, so it is right as soon as items were added or removed.
    // Call it after each such change.
    const bool empty = m_queue->jobs().size() == 0;
    m_captionTextField->setHidden(!empty);
    m_balonImageView->setHidden(!empty);
}

// Wraps the paths as file URLs in drag data and lets the drop view treat them as a real drop.
// Which files count as drawings is thus decided in one place, and the accepted ones come back
// through the other didSelectedFiles.
bool PTBatchConverterWindowController::didSelectedFiles(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    return m_dragAndDropView->performDragOperation(&data);
}

void PTBatchConverterWindowController::didSelectedFiles(const std::vector<BatchItemPtr>& items) {
    // Returns before anything is removed: a call without drawings leaves the finished rows and the
    // status line alone.
    if (items.empty())
        return;
    logLine("didSelectedFiles: %s", joinedPaths(items).toUtf8().constData());
    removeFinishedFiles();
    logLine("removeFinishedFiles");

    // Asked before anything is queued, so that neither the job list nor the total takes in
    // drawings that have nowhere to go. Finished items have left by this point, which is why the
    // rows need renewing on this path too.
    if (!settings::OutputFolderSettings::resolve(m_store)) {
        logLine("bookmarkURL is nil");
        // The rows show the list as it now is, without the finished items.
        m_model->setContent(m_queue->jobs().items());
        checkCaptionVisibility();
        OnBrowserOutputSettings();
        return;
    }

    // A run under way can reach new items before the model knows them. Their notices still find a
    // row, because the flush waits for the event loop and setContent has renewed the rows by then.
    m_queue->jobs().append(items);
    logLine("addObjectsFromArray");
    m_model->setContent(m_queue->jobs().items());
    logLine("setContent");
    setStatusLine(QString::fromStdString(filesAddedText(static_cast<int>(items.size()))));
    // The number passed is that of the drawings queued, not converted, so one that fails later has
    // still been counted.
    m_totalConvertedFiles = raiseTotalFile(m_store, static_cast<int>(items.size()));
    m_totalConvertedFilesStatus->setText(QString::number(m_totalConvertedFiles));
    logLine("reloadData - done");
    checkCaptionVisibility();
    logLine("reloadData - 1");
    runBatchConverter();
    logLine("reloadData - 2");
}

void PTBatchConverterWindowController::removeFinishedFiles() {
    m_queue->jobs().removeFinished();
}

void PTBatchConverterWindowController::runBatchConverter() {
    // The button is updated after the queue call, since its title depends on what isStopped says
    // now; stopConverting keeps the same order.
    m_queue->runBatchConverter();
    updateStartStopButton();
}

void PTBatchConverterWindowController::stopConverting() {
    m_queue->stop();
    updateStartStopButton();
}

void PTBatchConverterWindowController::startConverting() {
    // With nothing waiting the queue is left as it is, so a start without work changes neither run
    // nor button.
    if (m_queue->jobs().pendingCount() > 0)
        runBatchConverter();
}

void PTBatchConverterWindowController::flushChangedItems() {
    std::vector<BatchItemPtr> changed;
    {
        // The lock is held just for the swap. The queue's thread can go on reporting while the
        // rows are repainted, and an item reported after the swap finds an empty list and posts
        // its own flush.
        std::lock_guard lock(m_changedMutex);
        changed.swap(m_changedItems);
    }
    for (const BatchItemPtr& item : changed)
        m_model->refresh(item);
    // Once per flush, not once per item: both calls read totals from the job list, so the last
    // state is enough.
    updateStatus();
    updateStartStopButton();
}

void PTBatchConverterWindowController::updateStartStopButton() {
    // With drawings waiting, the button reads Start if the queue is stopped and Stop if it is not.
    // With none waiting it reads Start, grey and disabled, whatever the queue says.
    const bool pending = m_queue->jobs().pendingCount() > 0;
    const bool stopped = m_queue->isStopped();
    m_startStopButton->setText(stopped || !pending ? tr("Start") : tr("Stop"));
    m_startStopButton->setEnabled(pending);
    // The member is declared as a plain button, but windowDidLoad fills it from actionButton,
    // which returns an MLColoredButton. The cast holds only as long as that stays so.
    static_cast<controls::MLColoredButton*>(m_startStopButton)
        ->setTextColor(pending ? QColor(Qt::white) : QColor(140, 140, 140));
    m_startStopButton->setToolTip(stopped && pending ? tr("Convert the drawings still waiting")
                                  : pending ? tr("Stop converting; the drawings not yet converted wait")
                                            : QString());
}

void PTBatchConverterWindowController::updateStatus() {
    const int converted = m_queue->jobs().convertedCount();
    // Before the first conversion is done the line keeps its text, such as the number of files
    // just added.
    if (converted > 0)
        setStatusLine(
            QString::fromStdString(filesConvertedText(converted, m_queue->jobs().incompleteCount())));
    showFirstRateAlert();
}

void PTBatchConverterWindowController::setStatusLine(const QString& text) {
    // Equal text is dropped, so statusLineChanged is emitted for real changes only. The label is
    // set before the signal, and a receiver that reads it sees the new text.
    if (text == m_statusTextField->text())
        return;
    m_statusTextField->setText(text);
    emit statusLineChanged(text);
}

void PTBatchConverterWindowController::showFirstRateAlert() {
    m_store.registerDefaultsFile();
    const QString total = QString::fromStdString(totalFileText(m_store));
    m_totalConvertedFilesStatus->setText(total);
    // The threshold is tested on the total just shown. Text that is not a number becomes 0 in
    // toLongLong.
    if (!isRatingThreshold(total.toLongLong()))
        return;
    // The total is set first, since it can change the panel's size; adjustSize then fits the
    // panel, and only after that is its centre the right one to subtract. The window's geometry is
    // in screen coordinates, so the panel is placed in those as well.
    m_ratePanel->setTotal(total.toLongLong());
    m_ratePanel->adjustSize();
    m_ratePanel->move(m_window->geometry().center() - m_ratePanel->rect().center());
    m_ratePanel->show();
    m_ratePanel->raise();
}

void PTBatchConverterWindowController::visitRatingPage() {
    QDesktopServices::openUrl(QUrl(storedText(settings::kRatingPageURL)));
    m_ratePanel->hide();
}

void PTBatchConverterWindowController::cleanTotalFile() {
    clearTotalFile(m_store);
    // The text is read back from the store, so the label shows what is really stored after
    // clearing.
    m_totalConvertedFilesStatus->setText(QString::fromStdString(totalFileText(m_store)));
}

settings::CustomModalWindowController*
PTBatchConverterWindowController::myCustomModalWindowController() const {
    return m_myCustomModalWindowController.get();
}

// Opens the settings sheet and leaves; the rest happens in the callback when the sheet ends. The
// pointer doubles as the mark that a sheet is open, whichever of the two methods opened it.
void PTBatchConverterWindowController::OpenSettings() {
    if (m_myCustomModalWindowController) {
        // One sheet at a time: the one shown stays.
        m_myCustomModalWindowController->window()->raise();
        return;
    }
    m_myCustomModalWindowController =
        std::make_unique<settings::CustomModalWindowController>(m_store, m_window);
    m_store.registerDefaultsFile();
    // The text is kept by value in the callback, because this function's own variables may be gone
    // when the sheet ends.
    const QString oldText = m_outputfolderTextField->text();
    logLine("old s %s", oldText.toUtf8().constData());
    m_myCustomModalWindowController->beginSheet([this, oldText](int code) {
        logLine("Settings Window closed");
        if (code == settings::CustomModalWindowController::kCancel) {
            logLine("Cancel button tapped in Settings Window");
            m_outputfolderTextField->setText(oldText);
            m_store.setString(settings::kDFolder, QFile::encodeName(oldText).toStdString());
        } else {
            logLine("Done button tapped in Settings Window");
            m_outputfolderTextField->setText(storedText(settings::kDFolder));
        }
        showFormat();
        logLine("s %s", storedText(settings::kDFolder).toUtf8().constData());
        logLine("old s %s", oldText.toUtf8().constData());
        m_store.synchronize();
        // Called from within the sheet's own controller, so deleting it here would destroy an
        // object still at work. release() empties the pointer, so that a new sheet can open, and
        // deleteLater() leaves the deletion to the event loop. Nothing may use the pointer after
        // this.
        m_myCustomModalWindowController.release()->deleteLater();
    });
}

// Opens the same kind of sheet for the Browse button, and for a drop that found no output folder.
// The text shown beforehand is put into the store under kOLDFolder, from where Cancel brings it
// back.
void PTBatchConverterWindowController::OnBrowserOutputSettings() {
    if (m_myCustomModalWindowController) {
        m_myCustomModalWindowController->window()->raise();
        return;
    }
    m_myCustomModalWindowController =
        std::make_unique<settings::CustomModalWindowController>(m_store, m_window);
    m_store.registerDefaultsFile();
    const QString oldText = m_outputfolderTextField->text();
    m_store.setString(settings::kOLDFolder, QFile::encodeName(oldText).toStdString());
    logLine("old s %s", oldText.toUtf8().constData());
    m_myCustomModalWindowController->beginSheet([this, oldText](int code) {
        logLine("Sheet closed");
        if (code == settings::CustomModalWindowController::kCancel) {
            logLine("Cancel button tapped in Custom Sheet");
            m_outputfolderTextField->setText(storedText(settings::kOLDFolder));
        } else {
            logLine("Done button tapped in Custom Sheet");
            // With copying on, the chosen folder is shown. With it off, resetFolder clears the
            // batch form of the folder and has the last word on the field.
            if (m_store.integerForKey(settings::kCopyFilesToFolder) != 0) {
                m_outputfolderTextField->setText(storedText(settings::kDFolder));
            } else {
                m_outputfolderTextField->setText(storedText(settings::kNEWFolder));
                resetFolder();
            }
        }
        showFormat();
        m_store.synchronize();
        logLine("old s %s", oldText.toUtf8().constData());
        m_myCustomModalWindowController.release()->deleteLater();
    });
}

void PTBatchConverterWindowController::resetFolder() {
    settings::OutputFolderSettings::clearBatchForm(m_store);
    // Read after the clearing, so the field shows what that left in the store.
    m_outputfolderTextField->setText(storedText(settings::kDFolder));
}

void PTBatchConverterWindowController::resetToDefaults() {
    settings::OutputFolderSettings::resetToDefaults(m_store);
    // The field shows where drawings now go: the default folder once its bookmark is stored.
    if (const auto folder = settings::OutputFolderSettings::resolve(m_store)) {
        m_store.setString(settings::kDFolder, *folder);
        m_store.synchronize();
    }
    showFormat();
    m_totalConvertedFilesStatus->setText(QString::fromStdString(totalFileText(m_store)));
    m_outputfolderTextField->setText(storedText(settings::kDFolder));
}

// Closes without a question when nothing is waiting or the queue is already stopped, as no work
// would be interrupted.
bool PTBatchConverterWindowController::windowShouldClose() {
    const std::size_t pending = m_queue->jobs().pendingCount();
    if (pending == 0 || m_queue->isStopped())
        return true;
    QMessageBox question(QMessageBox::Question, tr("Stop Converting?"),
                         pending == 1 ? tr("1 drawing is not converted yet.")
                                      : tr("%1 drawings are not converted yet.").arg(pending),
                         QMessageBox::NoButton, m_window);
    question.setInformativeText(
        tr("Closing the window stops the conversion; the drawings not yet converted stay in the list."));
    QPushButton* stop = question.addButton(tr("Stop and Close"), QMessageBox::AcceptRole);
    question.addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter by habit does not end a run.
    question.setDefaultButton(QMessageBox::Cancel);
    // exec() runs its own event loop: rows and status go on changing while the question is open,
    // and the number in its text is the one from when it was asked.
    question.exec();
    // Compares with the one button that agrees, so Cancel and Escape both keep the window open and
    // the run going.
    if (question.clickedButton() != stop)
        return false;
    stopConverting();
    return true;
}

} // namespace pictavo::batch
