#include "DocumentWindow.h"

#include "CDRWebViewContainer.h"
#include "Document.h"
#include "Drawing.h"
#include "DroppedDrawings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

namespace pictavo::viewer {

DocumentWindow::DocumentWindow(Document* document)
    : m_document(document), m_container(new CDRWebViewContainer(this)),
      m_zoomSlider(new QSlider(Qt::Horizontal)), m_zoomLabel(new QLabel), m_pageLabel(new QLabel) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    setWindowTitle(document->displayName() + QStringLiteral(" — Pictavo"));
    setWindowFilePath(document->filePath());
    setCentralWidget(m_container);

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
    buildMenus();
    updateStatus();

    // A window that shows a good part of a page on most screens, never larger than the screen.
    QSize size(900, 700);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

void DocumentWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, [this] {
        const QStringList paths = QFileDialog::getOpenFileNames(
            this, tr("Open Drawings"), QString(), tr("CorelDRAW drawings (*.cdr *.CDR);;All files (*)"));
        if (!paths.isEmpty())
            emit openRequested(paths);
    });
    open->setShortcut(QKeySequence::Open);
    file->addSeparator();
    QAction* svg = file->addAction(tr("Save as &SVG…"), this, [this] { m_document->saveAsSVG(); });
    svg->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* pdf = file->addAction(tr("Save as &PDF…"), this, [this] { m_document->saveAsPDF(); });
    pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* png = file->addAction(tr("Export as P&NG…"), this, [this] { m_document->exportPNG(); });
    png->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    for (QAction* exportAction : {svg, pdf, png}) {
        exportAction->setEnabled(false);
        connect(m_document, &Document::drawingLoaded, exportAction, &QAction::setEnabled);
    }
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    QAction* quit = file->addAction(tr("&Quit"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* in = view->addAction(tr("Zoom &In"), this, &DocumentWindow::zoomIn);
    in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* out = view->addAction(tr("Zoom &Out"), this, &DocumentWindow::zoomOut);
    out->setShortcut(QKeySequence::ZoomOut);
    QAction* actual = view->addAction(tr("&Actual Size"), this, &DocumentWindow::actualSize);
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    QMenu* go = menuBar()->addMenu(tr("&Go"));
    go->addAction(tr("&Previous Page"), QKeySequence(Qt::Key_PageUp), this, &DocumentWindow::previousPage);
    go->addAction(tr("&Next Page"), QKeySequence(Qt::Key_PageDown), this, &DocumentWindow::nextPage);
    go->addAction(tr("&First Page"), QKeySequence(Qt::Key_Home), this, &DocumentWindow::firstPage);
    go->addAction(tr("&Last Page"), QKeySequence(Qt::Key_End), this, &DocumentWindow::lastPage);
}

void DocumentWindow::setDrawing(std::shared_ptr<const render::Drawing> drawing) {
    m_container->setDrawing(drawing);
    m_zoomSlider->setEnabled(drawing != nullptr);
    if (drawing) {
        // Open showing the whole first page, never above the natural size, with the slider to match.
        const double fit = m_container->magnificationToFitPage(0);
        const float v = CDRWebViewContainer::sliderValueForMagnification(fit);
        const int value = std::clamp(static_cast<int>(std::floor(v * 100)), kSliderMinimum, 0);
        setSliderValue(value);
        scaleSliderAction();
        m_container->goToPage(0);
    }
    updateStatus();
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
