/*
 * Shows one drawing in a main window and joins its menus, status bar, find bar, sidebar and view.
 * A drawing arrives through setDrawing, which settles page and zoom before handing the text reader
 * the same drawing. Zoom goes from the slider to the view through scaleSliderAction; fits and
 * restored zooms set the slider silently and then make that call themselves. A search is asked of
 * m_text and answered later in searched, which picks the current match. Page indexes count from 0
 * here, but from 1 in texts, stored previews and m_startPage.
 */
#include "viewer/DocumentWindow.h"

#include "controls/ApplicationMenuBar.h"

#include "base/Framing.h"
#include "render/Drawing.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DrawingText.h"
#include "viewer/DroppedDrawings.h"
#include "viewer/FindBar.h"
#include "viewer/GoToPageField.h"
#include "viewer/IncompleteDrawingBar.h"
#include "viewer/PageSidebar.h"
#include "viewer/PreviewImage.h"
#include "viewer/PropertiesDialog.h"
#include "viewer/StoredPreviewPane.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <utility>

namespace pictavo::viewer {

// The document must not be null: its name, path and signals are used at once. The widgets are made
// without a parent and get one when the layouts, the stack and the status bar take them in. The
// slider gets its first value before its signal is connected, and buildMenus comes after the
// widgets because it already sets the sidebar's visibility and the text actions.
DocumentWindow::DocumentWindow(Document* document)
    : m_document(document), m_container(new CDRWebViewContainer), m_incompleteBar(new IncompleteDrawingBar),
      m_previewPane(new StoredPreviewPane), m_views(new QStackedWidget),
      m_zoomSlider(new QSlider(Qt::Horizontal)), m_zoomLabel(new QLabel), m_pageLabel(new QLabel),
      m_text(new DrawingText(this)), m_findBar(new FindBar), m_goToPage(new GoToPageField),
      m_sidebar(new PageSidebar) {
    // Closing hides the window but does not destroy it; closeEvent leaves the rest to the
    // document.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    setWindowTitle(document->displayName() + QStringLiteral(" — Pictavo"));
    setWindowFilePath(document->filePath());
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_incompleteBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    // The views take all the spare width, and their row all the spare height, so the bars and the
    // sidebar keep to what they need.
    row->addWidget(m_views, 1);
    column->addLayout(row, 1);
    column->addWidget(m_findBar);
    m_findBar->hide();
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
    // There is nothing to magnify yet; setDrawing enables the slider when a drawing comes.
    m_zoomSlider->setEnabled(false);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &DocumentWindow::scaleSliderAction);
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    statusBar()->addWidget(m_pageLabel, 1);
    // Takes turns with the page label in the status bar: openGoToPage hides the label, and the
    // closed handler below brings it back.
    statusBar()->addWidget(m_goToPage, 1);
    m_goToPage->hide();
    connect(m_goToPage, &GoToPageField::pageChosen, this, &DocumentWindow::goToPage);
    connect(m_goToPage, &GoToPageField::closed, this, [this] {
        m_pageLabel->show();
        // Focus goes back to the drawing only if it was in the field or nowhere, so closing the
        // field by clicking into another widget does not take the focus from that widget.
        if (m_goToPage->isAncestorOf(focusWidget()) || !focusWidget())
            m_container->setFocus();
    });

    // The current match is an index into the old pattern's results, so it is dropped before the
    // new search starts; searched sets it again.
    connect(m_findBar, &FindBar::patternChanged, this, [this](const QString& pattern) {
        m_currentMatch = -1;
        m_findBar->setStatus(pattern.isEmpty() ? QString() : tr("Searching…"));
        m_text->find(pattern);
    });
    connect(m_findBar, &FindBar::nextRequested, this, &DocumentWindow::findNext);
    connect(m_findBar, &FindBar::previousRequested, this, &DocumentWindow::findPrevious);
    // Forgetting the current match also takes it away from Copy, which would otherwise still copy
    // a match that is no longer marked.
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_container->setHighlights({}, -1);
        m_currentMatch = -1;
        m_container->setFocus();
        updateTextActions();
    });
    connect(m_text, &DrawingText::searched, this, &DocumentWindow::searched);
    connect(m_text, &DrawingText::ready, this, &DocumentWindow::updateTextActions);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::updateTextActions);
    connect(m_container, &CDRWebViewContainer::selectionDragged, this, &DocumentWindow::selectionDragged);
    // Lets the view ask whether a point on a page lies on text, without knowing the text reader
    // itself.
    m_container->setTextFinder(
        [this](std::size_t page, QPointF point) { return m_text->isOnText(page, point); });
    // A zoom the user chooses ends a fit mode; the fits themselves set the slider quietly.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this] {
        if (!m_fitting)
            setFit(Fit::None);
    });
    // For the view's resizes, which a fit has to follow; see eventFilter.
    m_container->installEventFilter(this);
    // One Escape shortcut serves the whole window, because what it should leave depends on the
    // focus and on what is open.
    auto* escape =
        new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &DocumentWindow::leaveFullScreenOrBar);
    escape->setContext(Qt::WindowShortcut);
    statusBar()->addPermanentWidget(m_zoomLabel);
    statusBar()->addPermanentWidget(m_zoomSlider);
    statusBar()->setSizeGripEnabled(true);

    connect(m_container, &CDRWebViewContainer::magnificationChanged, this, &DocumentWindow::updateStatus);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::updateStatus);
    // The pane follows the page in view and the zoom, as our page would.
    connect(m_container, &CDRWebViewContainer::magnificationChanged, this,
            &DocumentWindow::updatePreviewPane);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::updatePreviewPane);
    connect(m_container, &CDRWebViewContainer::currentPageChanged, m_sidebar, &PageSidebar::setCurrentPage);
    connect(m_container, &CDRWebViewContainer::tilePainted, m_sidebar, &PageSidebar::tilePainted);
    connect(m_sidebar, &PageSidebar::pageClicked, this, &DocumentWindow::goToPage);
    buildMenus();
    updateStatus();

    // A window that shows a good part of a page on most screens, never larger than the screen.
    QSize size(900, 700);
    // Width and height are limited separately: with 1366 by 768 available, 90% is 1229 by 691, so
    // the window becomes 900 by 691. With no screen known it stays 900 by 700.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

// Fills the shared menu bar and adds this window's own entries around the ones it returns. Called
// once, from the constructor; setFit and setSelectingText use the actions made here without
// testing them.
void DocumentWindow::buildMenus() {
    controls::WindowMenuActions actions;
    actions.saveAsSVG = [this] { m_document->saveAsSVG(); };
    actions.saveAsPDF = [this] { m_document->saveAsPDF(); };
    actions.exportPNG = [this] { m_document->exportPNG(); };
    actions.print = [this] { m_document->print(); };
    // The tick does not settle the framing: the document answers with framingChanged, and the
    // connection below sets the tick from that, so a change that failed takes it back.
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
        // drawingLoaded carries whether the load succeeded, and that flag goes straight into
        // setEnabled: a drawing that failed to load leaves these actions disabled.
        exportAction->setEnabled(false);
        connect(m_document, &Document::drawingLoaded, exportAction, &QAction::setEnabled);
    }
    // Alt+Return, as in other document viewers.
    m_properties = new QAction(tr("Prop&erties"), this);
    m_properties->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    m_properties->setEnabled(false);
    connect(m_properties, &QAction::triggered, this, &DocumentWindow::showProperties);
    connect(m_document, &Document::drawingLoaded, m_properties, &QAction::setEnabled);
    // Both are inserted before Close, so the order becomes Properties, separator, Close.
    menus.file->insertAction(menus.close, m_properties);
    menus.file->insertSeparator(menus.close);
    // Without the application (a window on its own) Open… still works, through this window's request.
    if (!controls::ApplicationMenuBar::handler()) {
        menus.open->setEnabled(true);
        connect(menus.open, &QAction::triggered, this, [this] {
            const QStringList paths = QFileDialog::getOpenFileNames(
                this, tr("Open Drawings"), QString(),
                tr("CorelDRAW drawings and templates (*.cdr *.CDR *.cdt *.CDT);;All files (*)"));
            if (!paths.isEmpty())
                emit openRequested(paths);
        });
    }

    // Edit: find and copy, above Preferences.
    QMenu* edit = menus.edit;
    QAction* before = menus.preferences;
    // Every entry goes in just before Preferences, so the order of the calls is the order in the
    // menu. An empty key sequence means no shortcut.
    const auto editAction = [&](const QString& text, const QKeySequence& key, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        edit->insertAction(before, action);
        return action;
    };
    m_copy = editAction(tr("&Copy"), QKeySequence::Copy, &DocumentWindow::copySelection);
    m_copyPageText = editAction(tr("Copy Page &Text"), QKeySequence(), &DocumentWindow::copyPageText);
    // Ctrl+4, as Okular's text selection tool.
    m_selectText =
        editAction(tr("&Select Text"), QKeySequence(Qt::CTRL | Qt::Key_4), &DocumentWindow::setSelectingText);
    m_selectText->setCheckable(true);
    edit->insertSeparator(before);
    editAction(tr("&Find…"), QKeySequence::Find, &DocumentWindow::openFind);
    editAction(tr("Find &Next"), QKeySequence::FindNext, &DocumentWindow::findNext);
    editAction(tr("Find Pre&vious"), QKeySequence::FindPrevious, &DocumentWindow::findPrevious);
    edit->insertSeparator(before);
    updateTextActions();

    // View: the fits beside Actual Size, and full screen.
    QMenu* view = menus.view;
    const QList<QAction*> viewActions = view->actions();
    // The action after Actual Size, before which both fits go, Page first. If Actual Size is the
    // last one, value() gives null and insertAction then appends.
    QAction* afterActualSize = viewActions.value(viewActions.indexOf(menus.actualSize) + 1);
    m_fitPage = new QAction(tr("Fit &Page"), this);
    m_fitWidth = new QAction(tr("Fit Wi&dth"), this);
    for (QAction* fitAction : {m_fitPage, m_fitWidth}) {
        fitAction->setCheckable(true);
        view->insertAction(afterActualSize, fitAction);
    }
    // Connected to triggered, not toggled: setFit ticks and unticks these actions itself, and
    // toggled would call it again. Unticking a fit ends it and leaves the magnification as it is.
    connect(m_fitPage, &QAction::triggered, this,
            [this](bool checked) { setFit(checked ? Fit::Page : Fit::None); });
    connect(m_fitWidth, &QAction::triggered, this,
            [this](bool checked) { setFit(checked ? Fit::Width : Fit::None); });
    view->addSeparator();
    m_rotateLeft = view->addAction(tr("Rotate &Left"));
    m_rotateLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    connect(m_rotateLeft, &QAction::triggered, this, [this] { rotate(-1); });
    m_rotateRight = view->addAction(tr("Rotate &Right"));
    m_rotateRight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    connect(m_rotateRight, &QAction::triggered, this, [this] { rotate(1); });
    view->addSeparator();
    m_sidePane = view->addAction(tr("S&ide Pane"));
    m_sidePane->setCheckable(true);
    m_sidePane->setShortcut(QKeySequence(Qt::Key_F9));
    // The stored choice is read when the window is made and written when the user changes it, so
    // other windows already open keep theirs.
    m_sidePane->setChecked(m_document->store().boolForKey(settings::kViewerSidePane));
    m_sidebar->setVisible(m_sidePane->isChecked());
    connect(m_sidePane, &QAction::triggered, this, [this](bool shown) {
        m_sidebar->setVisible(shown);
        m_document->store().setBool(settings::kViewerSidePane, shown);
    });
    m_fullScreen = view->addAction(tr("F&ull Screen"));
    m_fullScreen->setCheckable(true);
    m_fullScreen->setShortcut(QKeySequence::FullScreen);
    // Connected to toggled, unlike the other entries, because Escape leaves full screen by
    // unticking this action from code, which does not emit triggered.
    connect(m_fullScreen, &QAction::toggled, this, [this](bool on) {
        if (on)
            showFullScreen();
        else
            showNormal();
    });

    auto* go = new QMenu(tr("&Go"), this);
    go->addAction(tr("&Previous Page"), QKeySequence(Qt::Key_PageUp), this, &DocumentWindow::previousPage);
    go->addAction(tr("&Next Page"), QKeySequence(Qt::Key_PageDown), this, &DocumentWindow::nextPage);
    go->addAction(tr("&First Page"), QKeySequence(Qt::Key_Home), this, &DocumentWindow::firstPage);
    go->addAction(tr("&Last Page"), QKeySequence(Qt::Key_End), this, &DocumentWindow::lastPage);
    go->addSeparator();
    go->addAction(tr("&Go to Page…"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                  &DocumentWindow::openGoToPage);
    menuBar()->insertMenu(menus.help->menuAction(), go);
}

// Shows a drawing, or with again set the same one loaded in another framing. A first showing takes
// its page from m_startPage, else from the remembered place, else the first page; a second showing
// keeps the page in view. That page has to be read before the container gets the new drawing. A
// null drawing empties the view and disables the zoom.
void DocumentWindow::setDrawing(std::shared_ptr<const render::Drawing> drawing, bool again) {
    std::size_t page = again ? m_container->currentPage() : 0;
    std::optional<settings::Place> place;
    if (!again && drawing) {
        // Taken out as it is read, so the remembered place is used for one drawing and not for a
        // later one. A page beyond the end becomes the last: index 7 in a drawing of 3 pages gives
        // 2.
        place = std::exchange(m_startPlace, std::nullopt);
        if (place && drawing->pageCount() > 0)
            page = std::min(place->page, drawing->pageCount() - 1);
    }
    // A page asked for by number wins over the remembered place, whose zoom and offset are dropped
    // with it. Asked for page 5 of 3, this reports page 3 and sets index 4, which the limit
    // further down turns into 2, the third page.
    if (!again && drawing && m_startPage > 0) {
        const std::size_t count = drawing->pageCount();
        if (m_startPage > count && count > 0)
            std::fprintf(stderr, "pictavo: %s has %zu page%s; opening at page %zu\n",
                         qPrintable(m_document->displayName()), count, count == 1 ? "" : "s", count);
        page = m_startPage - 1;
        m_startPage = 0;
        place.reset();
    }
    // The slider standing elsewhere than where the last fit put it means the user chose a zoom. It
    // has to be compared before the slider and m_fittedValue change below.
    const bool zoomed = again && m_zoomSlider->value() != m_fittedValue;
    // The text is read again: what was selected goes with the drawing it was selected in.
    m_selection = {};
    // The container comes first: the sidebar is given the container's tile manager along with the
    // drawing.
    m_container->setDrawing(drawing);
    m_sidebar->setDrawing(drawing, m_container->tileManager());
    m_zoomSlider->setEnabled(drawing != nullptr);
    if (drawing) {
        // Open showing the whole first page (in the other framing: the page in view), never above the
        // natural size, with the slider to match; a zoom the user chose stays, and so does a remembered one.
        const std::size_t shown = std::min(page, drawing->pageCount() > 0 ? drawing->pageCount() - 1 : 0);
        // While a chosen zoom is kept, the old fitted value is kept too, so that the zoom still
        // counts as chosen at the next change of framing.
        m_fittedValue = again && zoomed ? m_fittedValue : fittedSliderValue(shown);
        // A stored zoom may lie outside the slider's range, so it is limited first.
        if (place)
            setSliderValue(std::clamp(place->zoom, kSliderMinimum, kSliderMaximum));
        else if (!zoomed)
            setSliderValue(m_fittedValue);
        // The slider's magnification on the new drawing (nothing to do when it is the one shown).
        scaleSliderAction();
        // The offset is set after the magnification and before the fit, because applyFit works on
        // the page in view. Fit Page then goes to the page itself, so the stored offset matters
        // for the other modes.
        if (place) {
            m_container->showPageOffset(shown, {place->x, place->y});
            const Fit fit = place->fit == 1 ? Fit::Page : place->fit == 2 ? Fit::Width : Fit::None;
            if (fit != Fit::None)
                setFit(fit);
        } else {
            // A fit mode survives a change of framing, but the page may have another size now, so
            // it is worked out anew once that page is in view.
            m_container->goToPage(shown);
            if (m_fit != Fit::None)
                applyFit();
        }
    }
    // Read again in another framing too: the matches lie elsewhere in the view.
    m_text->setDrawing(drawing);
    updateStatus();
}

// What setDrawing needs to open the drawing like this again. Zoom is the slider's value, not a
// magnification. The fit is written as 1 for page, 2 for width and 0 for none; setDrawing reads
// the same numbers, so the two must change together.
settings::Place DocumentWindow::place() const {
    settings::Place place;
    place.page = m_container->currentPage();
    // Offsets are within a page as turned; a window opens unturned, so a turned one keeps its page alone.
    const QPointF offset = m_container->rotation() == 0 ? m_container->pageOffset() : QPointF();
    place.x = offset.x();
    place.y = offset.y();
    place.zoom = m_zoomSlider->value();
    place.fit = m_fit == Fit::Page ? 1 : m_fit == Fit::Width ? 2 : 0;
    place.wholePage = m_document->framing() == Framing::Page;
    return place;
}

// The slider value at which the whole page fits, at most 0, the natural size. It is rounded down,
// also below zero, so that the page does not come out slightly too large: -0.374 gives -38, not
// -37, and 0.25 gives 25, which is limited to 0.
int DocumentWindow::fittedSliderValue(std::size_t index) const {
    const double fit = m_container->magnificationToFitPage(index);
    const float v = CDRWebViewContainer::sliderValueForMagnification(fit);
    return std::clamp(static_cast<int>(std::floor(v * 100)), kSliderMinimum, 0);
}

// The slider counts in hundredths of the container's scale. Besides answering the slider, this
// must be called after setSliderValue, which emits nothing.
void DocumentWindow::scaleSliderAction() {
    m_container->scaleSliderAction(static_cast<float>(m_zoomSlider->value() / 100.0));
}

// Moves the slider without valueChanged, so the view is not scaled and a fit mode is not ended.
// The caller follows with scaleSliderAction.
void DocumentWindow::setSliderValue(int value) {
    const QSignalBlocker block(m_zoomSlider);
    m_zoomSlider->setValue(value);
}

// Sets the mode and both ticks together, so at most one fit is ticked. Without a drawing the mode
// is just remembered, and setDrawing applies it later. Ending a fit leaves the zoom alone.
void DocumentWindow::setFit(Fit fit) {
    m_fit = fit;
    m_fitPage->setChecked(fit == Fit::Page);
    m_fitWidth->setChecked(fit == Fit::Width);
    if (fit != Fit::None)
        applyFit();
}

void DocumentWindow::applyFit() {
    if (!m_container->drawing() || m_fit == Fit::None)
        return;
    // Read before scaling, which can bring another page into view; Fit Page returns to this one at
    // the end, while Fit Width leaves the scroll position to the container.
    const std::size_t page = m_container->currentPage();
    const double magnification = m_fit == Fit::Page ? m_container->magnificationToFitPage(page)
                                                    : m_container->magnificationToFitWidth(page);
    const float v = CDRWebViewContainer::sliderValueForMagnification(magnification);
    const int value = std::clamp(static_cast<int>(std::floor(v * 100)), kSliderMinimum, kSliderMaximum);
    m_fitting = true;
    setSliderValue(value);
    scaleSliderAction();
    m_fitting = false;
    if (m_fit == Fit::Page)
        m_container->goToPage(page);
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    // A fit follows the window's size, once the resize has settled the scroll bars.
    if (watched == m_container && event->type() == QEvent::Resize && m_fit != Fit::None)
        QTimer::singleShot(0, this, &DocumentWindow::applyFit);
    // The event is just watched: the container still gets it.
    return QMainWindow::eventFilter(watched, event);
}

// One press leaves one thing, in this order: the bar that has the focus, full screen, the
// selection, then a find bar without focus. In full screen with text selected and the focus in the
// drawing, three presses leave full screen, clear the selection and close an open find bar. The
// bars are hidden from here, so their closed signal is emitted here too, for the constructor's
// handlers to tidy up.
void DocumentWindow::leaveFullScreenOrBar() {
    QWidget* focus = focusWidget();
    if (m_findBar->isVisible() && m_findBar->isAncestorOf(focus)) {
        m_findBar->hide();
        emit m_findBar->closed();
    } else if (m_goToPage->isVisible() && m_goToPage->isAncestorOf(focus)) {
        m_goToPage->hide();
        emit m_goToPage->closed();
    } else if (isFullScreen()) {
        m_fullScreen->setChecked(false);
    } else if (!m_selection.empty()) {
        clearSelection();
    } else if (m_findBar->isVisible()) {
        m_findBar->hide();
        emit m_findBar->closed();
    }
}

// Negative turns go left. A turn swaps the page's width and height on screen, so a fit has to be
// worked out again.
void DocumentWindow::rotate(int quarterTurns) {
    m_container->setRotation(m_container->rotation() + quarterTurns);
    if (m_fit != Fit::None)
        applyFit();
}

void DocumentWindow::openGoToPage() {
    const auto& drawing = m_container->drawing();
    if (!drawing || drawing->pageCount() == 0)
        return;
    m_pageLabel->hide();
    m_goToPage->open(m_container->currentPage(), drawing->pageCount());
}

// Takes an index from 0 and limits it to the last page: 9 in a drawing of 4 pages goes to 3.
// Without pages it returns first, since the unsigned count less one would wrap round.
void DocumentWindow::goToPage(std::size_t index) {
    const auto& drawing = m_container->drawing();
    if (!drawing || drawing->pageCount() == 0)
        return;
    m_container->goToPage(std::min(index, drawing->pageCount() - 1));
}

// The bar is opened before the search, because searched throws away results while it is hidden. A
// pattern left from the last time is searched again, as closing the bar removed its marks.
void DocumentWindow::openFind() {
    m_findBar->open();
    if (!m_findBar->field()->text().isEmpty())
        m_text->find(m_findBar->field()->text());
}

// Takes in a search's answer. An answer that comes after the bar was closed or emptied just clears
// the marks.
void DocumentWindow::searched() {
    const auto& result = m_text->result();
    const QString pattern = m_findBar->field()->text();
    m_currentMatch = -1;
    if (pattern.isEmpty() || !m_findBar->isVisible()) {
        m_findBar->setStatus({});
        m_container->setHighlights({}, -1);
        updateTextActions();
        return;
    }
    // Tested before the empty result, so that "Not found" is not shown while the text is still
    // being read.
    if (!m_text->isReady()) {
        m_findBar->setStatus(tr("Searching…"));
        return;
    }
    if (result.matches.empty()) {
        m_findBar->setStatus(tr("Not found"));
        m_container->setHighlights({}, -1);
        updateTextActions();
        return;
    }
    // The first match from the page in view on, else the first of all.
    const std::size_t page = m_container->currentPage();
    // With matches on pages 0, 0, 3 and 5 and page 2 in view, the third match (index 2) is chosen;
    // with page 6 in view none qualifies and the first stays.
    m_currentMatch = 0;
    for (std::size_t i = 0; i < result.matches.size(); ++i)
        if (result.matches[i].page >= page) {
            m_currentMatch = static_cast<int>(i);
            break;
        }
    showCurrentMatch(true);
}

// Marks the matches, points out the current one and writes the bar's status; with scroll it also
// brings that match into view. An index that no longer fits the results does nothing.
void DocumentWindow::showCurrentMatch(bool scroll) {
    const auto& matches = m_text->result().matches;
    if (m_currentMatch < 0 || static_cast<std::size_t>(m_currentMatch) >= matches.size())
        return;
    // At most kMaxHighlights matches are marked, which bounds the work for a common pattern; the
    // reserve leaves room for one more.
    const std::size_t marked = std::min(matches.size(), DrawingText::kMaxHighlights);
    std::vector<Rect> rects;
    rects.reserve(marked + 1);
    for (std::size_t i = 0; i < marked; ++i)
        rects.push_back(m_text->matchRect(matches[i]));
    // A current match beyond the limit gets its own rectangle at the end. With a limit of 500 and
    // match index 620, the list holds 501 rectangles and the current one is index 500.
    int current = m_currentMatch;
    if (static_cast<std::size_t>(current) >= marked) {
        rects.push_back(m_text->matchRect(matches[static_cast<std::size_t>(current)]));
        current = static_cast<int>(rects.size() - 1);
    }
    // Copied here because the list is moved into the container on the next line.
    const Rect currentRect = rects[static_cast<std::size_t>(current)];
    m_container->setHighlights(std::move(rects), current);
    if (scroll) {
        // On another page: that page comes into view from its top, as going there would show it.
        const std::size_t page = matches[static_cast<std::size_t>(m_currentMatch)].page;
        if (page != m_container->currentPage())
            m_container->goToPage(page);
        m_container->showDocumentRect(currentRect);
    }
    const QLocale locale;
    QString status = tr("%1 of %2%3")
                         .arg(locale.toString(m_currentMatch + 1))
                         .arg(locale.toString(static_cast<qulonglong>(matches.size())))
                         .arg(m_text->result().more ? tr(" or more") : QString());
    if (matches.size() > marked)
        status += tr(" (the first %1 marked)").arg(locale.toString(static_cast<qulonglong>(marked)));
    m_findBar->setStatus(status);
    updateTextActions();
}

// With the bar hidden this opens it, searching a pattern left in it, instead of stepping.
// Otherwise it steps and wraps: from index 2 of 3 matches to 0.
void DocumentWindow::findNext() {
    if (!m_findBar->isVisible()) {
        openFind();
        return;
    }
    const auto count = static_cast<int>(m_text->result().matches.size());
    if (count == 0)
        return;
    m_currentMatch = (m_currentMatch + 1) % count;
    showCurrentMatch(true);
}

void DocumentWindow::findPrevious() {
    if (!m_findBar->isVisible()) {
        openFind();
        return;
    }
    const auto count = static_cast<int>(m_text->result().matches.size());
    if (count == 0)
        return;
    // The count is added before the remainder, which is negative for a negative number in C++:
    // from index 0 of 3 matches, (0 - 1 + 3) % 3 gives 2, the last.
    m_currentMatch = (m_currentMatch - 1 + count) % count;
    showCurrentMatch(true);
}

// Selected text goes before the current match. With neither, the clipboard keeps what it had and
// the result is empty. updateTextActions enables Copy by the same two conditions.
QString DocumentWindow::copySelection() {
    if (!m_selection.empty()) {
        const QString text = selectedText();
        QGuiApplication::clipboard()->setText(text);
        return text;
    }
    const auto& matches = m_text->result().matches;
    if (m_currentMatch < 0 || static_cast<std::size_t>(m_currentMatch) >= matches.size())
        return {};
    const QString text = m_text->matchText(matches[static_cast<std::size_t>(m_currentMatch)]);
    QGuiApplication::clipboard()->setText(text);
    return text;
}

// A page without text leaves the clipboard as it was.
QString DocumentWindow::copyPageText() {
    const QString text = m_text->pageText(m_container->currentPage());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    return text;
}

// Also sets the tick, so that a call from code keeps the menu in step with the view; the action is
// connected to triggered, so this does not call back.
void DocumentWindow::setSelectingText(bool selecting) {
    m_selectText->setChecked(selecting);
    m_container->setSelectingText(selecting);
}

// A press fixes one end of the selection, and each later drag selects anew from that anchor to the
// pointer, so dragging back shrinks it. The two ends may lie on different pages.
void DocumentWindow::selectionDragged(std::size_t page, QPointF point, bool pressed) {
    // Before the text is read there is nothing to select; a press then still clears.
    if (pressed) {
        m_anchorPage = page;
        m_anchorPoint = point;
    }
    const document::TextSelection selection =
        m_text->selectionBetween(m_anchorPage, m_anchorPoint, page, point);
    // Many small moves end on the same text position; they skip the marks and the menu. A press
    // goes on regardless.
    if (selection.from() == m_selection.from() && selection.to() == m_selection.to() && !pressed)
        return;
    m_selection = selection;
    m_container->setSelectionMarks(m_text->selectionRects(m_selection));
    updateTextActions();
}

QString DocumentWindow::selectedText() const {
    return m_text->selectionText(m_selection);
}

// The selection and its marks are kept apart, here and in the container, so both are cleared
// together.
void DocumentWindow::clearSelection() {
    m_selection = {};
    m_container->setSelectionMarks({});
    updateTextActions();
}

// Called whenever the page, the text, the selection or the current match changes. The actions are
// tested for null because the container and the text reader are connected before buildMenus makes
// them.
void DocumentWindow::updateTextActions() {
    if (m_copyPageText)
        m_copyPageText->setEnabled(m_container->drawing() && m_text->pageHasText(m_container->currentPage()));
    if (m_copy)
        m_copy->setEnabled(!m_selection.empty() || m_currentMatch >= 0);
}

void DocumentWindow::zoomIn() {
    // Steps land on the slider's marks, so Ctrl+ and Ctrl- retrace the same magnifications.
    const int value = m_zoomSlider->value();
    // Rounds down to a mark, then goes one up. Division cuts towards zero, so negative values are
    // shifted first. With a step of 20, 37 goes to 40, and -37 gives -56 / 20 = -2, so -40 + 20 =
    // -20. The slider limits the result to its range.
    m_zoomSlider->setValue((value >= 0 ? value / kSliderStep : (value - kSliderStep + 1) / kSliderStep) *
                               kSliderStep +
                           kSliderStep);
}

void DocumentWindow::zoomOut() {
    const int value = m_zoomSlider->value();
    // The mirror of zoomIn: rounds up to a mark, then goes one down. With a step of 20, 37 gives
    // 56 / 20 = 2, so 40 - 20 = 20, and -37 goes to -40.
    m_zoomSlider->setValue((value > 0 ? (value + kSliderStep - 1) / kSliderStep : value / kSliderStep) *
                               kSliderStep -
                           kSliderStep);
}

void DocumentWindow::actualSize() {
    m_zoomSlider->setValue(0);
}

void DocumentWindow::nextPage() {
    const auto& drawing = m_container->drawing();
    // Adding one on the left, rather than taking one from the count, keeps this right for a
    // drawing without pages, where the unsigned count would wrap.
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

// A dialog that is already there is brought to the front instead of opening a second. The
// properties are gathered when the dialog is made; showing it again gathers nothing new.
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
    // Rounded to whole percent: a magnification of 0.666 shows as 67%.
    m_zoomLabel->setText(m_container->drawing()
                             ? QStringLiteral("%1%").arg(std::lround(m_container->magnification() * 100))
                             : QString());
}

bool DocumentWindow::showsStoredPreview() const {
    return m_views->currentWidget() == m_previewPane;
}

// Shows the bar if at least one page looks too little like its stored picture, with one line for
// each such page. Page numbers count from 1 and the check's results from 0, so page 3 reads
// pages[2]; a similarity of 0.634 is given as 63%.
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

// The bar is told first, because updatePreviewPane goes by the state of its button. The pane is
// filled before it is switched to, so it does not come up with an earlier page.
void DocumentWindow::showStoredPreview(bool shown) {
    m_incompleteBar->setShowingPreview(shown);
    if (shown)
        updatePreviewPane();
    // The cast gives both branches one pointer type; the two widget classes have none in common
    // that the compiler would pick by itself.
    m_views->setCurrentWidget(shown ? static_cast<QWidget*>(m_previewPane) : m_container);
}

// Runs at each change of page or zoom, so it returns early while the preview is not asked for;
// showStoredPreview calls it when that changes.
void DocumentWindow::updatePreviewPane() {
    const auto& drawing = m_container->drawing();
    if (!drawing || !m_incompleteBar->previewButton()->isChecked())
        return;
    const std::size_t index = m_container->currentPage();
    const int number = static_cast<int>(index) + 1;
    const StoredPreview* preview = m_document->storedPagePreview(number);
    const Rect frame = drawing->pageFrame(index);
    const double scale = m_container->magnification();
    // The picture is given the size the drawn page has at this zoom: a frame of 600 by 800 at 0.5
    // gives 300 by 400. A page without a stored picture gets a null image at that same size.
    m_previewPane->setPage(number, preview ? previewImage(preview->image) : QImage(),
                           QSizeF(frame.width * scale, frame.height * scale));
}

// Closing the window closes the document, which cancels a conversion still under way. The
// controller receives the document's closed signal queued, so it does not let go of the document
// inside this event.
void DocumentWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    m_document->close();
}

// Accepts the drag only if it holds at least one drawing; dropEvent looks again at the data it is
// given.
void DocumentWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedDrawings(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DocumentWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedDrawings(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The window opens nothing itself: whoever listens does, as DocumentController does for its
    // documents, giving each drawing its own window.
    emit openRequested(paths);
}

} // namespace pictavo::viewer
