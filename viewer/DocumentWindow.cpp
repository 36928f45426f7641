#include "viewer/DocumentWindow.h"

#include "controls/ApplicationMenuBar.h"

#include "base/Framing.h"
#include "render/Drawing.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DroppedDrawings.h"
#include "viewer/IncompleteDrawingBar.h"
#include "viewer/PreviewImage.h"
#include "viewer/PropertiesDialog.h"
#include "viewer/StoredPreviewPane.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace pictavo::viewer {

DocumentWindow::DocumentWindow(Document* document)
    : m_document(document), m_container(new CDRWebViewContainer), m_incompleteBar(new IncompleteDrawingBar),
      m_previewPane(new StoredPreviewPane), m_views(new QStackedWidget),
      m_zoomSlider(new QSlider(Qt::Horizontal)), m_zoomLabel(new QLabel), m_pageLabel(new QLabel) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    setWindowTitle(document->displayName() + QStringLiteral(" — Pictavo"));
    setWindowFilePath(document->filePath());
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_incompleteBar);
    column->addWidget(m_views, 1);
    m_views->addWidget(m_container);
    m_views->addWidget(m_previewPane);
    m_incompleteBar->hide();
    setCentralWidget(central);
    connect(m_incompleteBar, &IncompleteDrawingBar::previewToggled, this, &DocumentWindow::showStoredPreview);
    connect(m_incompleteBar, &IncompleteDrawingBar::dismissed, this, [this] { showStoredPreview(false); });
    connect(document, &Document::previewCheckFinished, this, &DocumentWindow::previewCheckFinished);

    m_zoomSlider->setRange(kSliderMinimum, kSliderMaximum);
    m_zoomSlider->setSingleStep(kSliderStep / 5);
    m_zoomSlider->setPageStep(kSliderStep);
    m_zoomSlider->setValue(0);
    m_zoomSlider->setFixedWidth(180);
    m_zoomSlider->setToolTip(tr("Zoom"));
    m_zoomSlider->setEnabled(false);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &DocumentWindow::scaleSliderAction);
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    statusBar()->addWidget(m_pageLabel, 1);
    statusBar()->addPermanentWidget(m_zoomLabel);
    statusBar()->addPermanentWidget(m_zoomSlider);
    statusBar()->setSizeGripEnabled(true);

    connect(m_container, &CDRWebViewContainer::magnificationChanged, this, &DocumentWindow::updateStatus);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::updateStatus);
    // The pane follows the page in view and the zoom, as our page would.
    connect(m_container, &CDRWebViewContainer::magnificationChanged, this,
            &DocumentWindow::updatePreviewPane);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::updatePreviewPane);
    buildMenus();
    updateStatus();

    // A window that shows a good part of a page on most screens, never larger than the screen.
    QSize size(900, 700);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

void DocumentWindow::buildMenus() {
    controls::WindowMenuActions actions;
    actions.saveAsSVG = [this] { m_document->saveAsSVG(); };
    actions.saveAsPDF = [this] { m_document->saveAsPDF(); };
    actions.exportPNG = [this] { m_document->exportPNG(); };
    actions.print = [this] { m_document->print(); };
    actions.wholePage = [this](bool checked) { m_document->setWholePage(checked); };
    actions.zoomIn = [this] { zoomIn(); };
    actions.zoomOut = [this] { zoomOut(); };
    actions.actualSize = [this] { actualSize(); };
    const controls::ApplicationMenus menus = controls::ApplicationMenuBar::build(menuBar(), this, actions);
    m_print = menus.print;
    m_wholePage = menus.wholePage;
    m_wholePage->setChecked(m_document->framing() == Framing::Page);
    connect(m_document, &Document::framingChanged, m_wholePage,
            [action = m_wholePage](Framing framing) { action->setChecked(framing == Framing::Page); });
    // Nothing to export or print until the drawing is there.
    for (QAction* exportAction : {menus.saveAsSVG, menus.saveAsPDF, menus.exportPNG, menus.print}) {
        exportAction->setEnabled(false);
        connect(m_document, &Document::drawingLoaded, exportAction, &QAction::setEnabled);
    }
    // Alt+Return, as in other document viewers.
    m_properties = new QAction(tr("Prop&erties"), this);
    m_properties->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    m_properties->setEnabled(false);
    connect(m_properties, &QAction::triggered, this, &DocumentWindow::showProperties);
    connect(m_document, &Document::drawingLoaded, m_properties, &QAction::setEnabled);
    menus.file->insertAction(menus.close, m_properties);
    menus.file->insertSeparator(menus.close);
    // Without the application (a window on its own) Open… still works, through this window's request.
    if (!controls::ApplicationMenuBar::handler()) {
        menus.open->setEnabled(true);
        connect(menus.open, &QAction::triggered, this, [this] {
            const QStringList paths = QFileDialog::getOpenFileNames(
                this, tr("Open Drawings"), QString(), tr("CorelDRAW drawings (*.cdr *.CDR);;All files (*)"));
            if (!paths.isEmpty())
                emit openRequested(paths);
        });
    }

    auto* go = new QMenu(tr("&Go"), this);
    go->addAction(tr("&Previous Page"), QKeySequence(Qt::Key_PageUp), this, &DocumentWindow::previousPage);
    go->addAction(tr("&Next Page"), QKeySequence(Qt::Key_PageDown), this, &DocumentWindow::nextPage);
    go->addAction(tr("&First Page"), QKeySequence(Qt::Key_Home), this, &DocumentWindow::firstPage);
    go->addAction(tr("&Last Page"), QKeySequence(Qt::Key_End), this, &DocumentWindow::lastPage);
    menuBar()->insertMenu(menus.help->menuAction(), go);
}

void DocumentWindow::setDrawing(std::shared_ptr<const render::Drawing> drawing, bool again) {
    const std::size_t page = again ? m_container->currentPage() : 0;
    const bool zoomed = again && m_zoomSlider->value() != m_fittedValue;
    m_container->setDrawing(drawing);
    m_zoomSlider->setEnabled(drawing != nullptr);
    if (drawing) {
        // Open showing the whole first page (in the other framing: the page in view), never above the
        // natural size, with the slider to match; a zoom the user chose stays.
        const std::size_t shown = std::min(page, drawing->pageCount() > 0 ? drawing->pageCount() - 1 : 0);
        if (!zoomed) {
            m_fittedValue = fittedSliderValue(shown);
            setSliderValue(m_fittedValue);
        }
        // The slider's magnification on the new drawing (nothing to do when it is the one shown).
        scaleSliderAction();
        m_container->goToPage(shown);
    }
    updateStatus();
}

int DocumentWindow::fittedSliderValue(std::size_t index) const {
    const double fit = m_container->magnificationToFitPage(index);
    const float v = CDRWebViewContainer::sliderValueForMagnification(fit);
    return std::clamp(static_cast<int>(std::floor(v * 100)), kSliderMinimum, 0);
}

void DocumentWindow::scaleSliderAction() {
    m_container->scaleSliderAction(static_cast<float>(m_zoomSlider->value() / 100.0));
}

void DocumentWindow::setSliderValue(int value) {
    const QSignalBlocker block(m_zoomSlider);
    m_zoomSlider->setValue(value);
}

void DocumentWindow::zoomIn() {
    // Steps land on the slider's marks, so Ctrl+ and Ctrl- retrace the same magnifications.
    const int value = m_zoomSlider->value();
    m_zoomSlider->setValue((value >= 0 ? value / kSliderStep : (value - kSliderStep + 1) / kSliderStep) *
                               kSliderStep +
                           kSliderStep);
}

void DocumentWindow::zoomOut() {
    const int value = m_zoomSlider->value();
    m_zoomSlider->setValue((value > 0 ? (value + kSliderStep - 1) / kSliderStep : value / kSliderStep) *
                               kSliderStep -
                           kSliderStep);
}

void DocumentWindow::actualSize() {
    m_zoomSlider->setValue(0);
}

void DocumentWindow::nextPage() {
    const auto& drawing = m_container->drawing();
    if (drawing && m_container->currentPage() + 1 < drawing->pageCount())
        m_container->goToPage(m_container->currentPage() + 1);
}

void DocumentWindow::previousPage() {
    if (m_container->drawing() && m_container->currentPage() > 0)
        m_container->goToPage(m_container->currentPage() - 1);
}

void DocumentWindow::firstPage() {
    if (m_container->drawing())
        m_container->goToPage(0);
}

void DocumentWindow::lastPage() {
    if (const auto& drawing = m_container->drawing(); drawing && drawing->pageCount() > 0)
        m_container->goToPage(drawing->pageCount() - 1);
}

void DocumentWindow::showProperties() {
    if (!m_propertiesDialog) {
        m_propertiesDialog =
            new PropertiesDialog(m_document->properties(), PropertiesDialog::localeUnit(), this);
        m_propertiesDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_propertiesDialog->show();
    m_propertiesDialog->raise();
    m_propertiesDialog->activateWindow();
}

QString DocumentWindow::pageText() const {
    const auto& drawing = m_container->drawing();
    if (!drawing)
        return tr("Loading…");
    return tr("Page %1 of %2").arg(m_container->currentPage() + 1).arg(drawing->pageCount());
}

void DocumentWindow::updateStatus() {
    m_pageLabel->setText(pageText());
    m_zoomLabel->setText(m_container->drawing()
                             ? QStringLiteral("%1%").arg(std::lround(m_container->magnification() * 100))
                             : QString());
}

bool DocumentWindow::showsStoredPreview() const {
    return m_views->currentWidget() == m_previewPane;
}

void DocumentWindow::previewCheckFinished() {
    const auto incomplete = m_document->incompletePages();
    if (incomplete.empty())
        return;
    QStringList lines;
    for (const std::size_t page : incomplete)
        lines << tr("Page %1 looks only %2% like the drawing's own preview.")
                     .arg(page)
                     .arg(std::lround(m_document->previewCheck().pages[page - 1].similarity * 100));
    m_incompleteBar->setDetails(lines.join('\n'));
    m_incompleteBar->show();
}

void DocumentWindow::showStoredPreview(bool shown) {
    m_incompleteBar->setShowingPreview(shown);
    if (shown)
        updatePreviewPane();
    m_views->setCurrentWidget(shown ? static_cast<QWidget*>(m_previewPane) : m_container);
}

void DocumentWindow::updatePreviewPane() {
    const auto& drawing = m_container->drawing();
    if (!drawing || !m_incompleteBar->previewButton()->isChecked())
        return;
    const std::size_t index = m_container->currentPage();
    const int number = static_cast<int>(index) + 1;
    const StoredPreview* preview = m_document->storedPagePreview(number);
    const Rect frame = drawing->pageFrame(index);
    const double scale = m_container->magnification();
    m_previewPane->setPage(number, preview ? previewImage(preview->image) : QImage(),
                           QSizeF(frame.width * scale, frame.height * scale));
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    m_document->close();
}

void DocumentWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedDrawings(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DocumentWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedDrawings(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit openRequested(paths);
}

} // namespace pictavo::viewer
