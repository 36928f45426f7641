// The window of one viewer document: the drawing's view, the zoom slider, the page in view, and the
// File, View and Go menus.
#pragma once

#include <QMainWindow>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

#include "document/TextSelection.h"
#include "settings/RememberedPlaces.h"

class QAction;
class QDialog;
class QLabel;
class QSlider;
class QStackedWidget;

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class CDRWebViewContainer;
class Document;
class DrawingText;
class FindBar;
class GoToPageField;
class IncompleteDrawingBar;
class PageSidebar;
class StoredPreviewPane;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The slider works in hundredths: value / 100 is the zoom value v, magnification 2^(2v).
    static constexpr int kSliderMinimum = -200; // a sixteenth
    static constexpr int kSliderMaximum = 150;  // eight times
    static constexpr int kSliderStep = 25;      // each step about 1.41 times

    explicit DocumentWindow(Document* document);

    // Shows the drawing, fitting its first page. again: the same drawing in another framing, shown on the
    // page that was in view, at the same zoom unless the window was still at the fitted one.
    void setDrawing(std::shared_ptr<const render::Drawing> drawing, bool again = false);
    // The page (1-based) the drawing first shows once it is there; past its last page, the last, said on
    // standard error.
    void setStartPage(std::size_t number) { m_startPage = number; }
    // Where the drawing first shows once it is there (a remembered place): its page, zoom, fit and the
    // point at the top-left. A start page wins over it.
    void setStartPlace(const settings::Place& place) { m_startPlace = place; }
    // Where the window is now, to be remembered.
    settings::Place place() const;

    CDRWebViewContainer* container() const { return m_container; }
    // Above the view once the document finds pages that look incomplete (hidden otherwise), and what its
    // button shows in place of the view.
    IncompleteDrawingBar* incompleteBar() const { return m_incompleteBar; }
    StoredPreviewPane* previewPane() const { return m_previewPane; }
    bool showsStoredPreview() const;
    QSlider* zoomSlider() const { return m_zoomSlider; }
    QString pageText() const;
    QAction* wholePageAction() const { return m_wholePage; }
    QAction* printAction() const { return m_print; }
    QAction* propertiesAction() const { return m_properties; }
    FindBar* findBar() const { return m_findBar; }
    GoToPageField* goToPageField() const { return m_goToPage; }
    DrawingText* drawingText() const { return m_text; }
    QAction* copyAction() const { return m_copy; }
    QAction* copyPageTextAction() const { return m_copyPageText; }
    QAction* selectTextAction() const { return m_selectText; }
    QAction* fullScreenAction() const { return m_fullScreen; }
    PageSidebar* sidebar() const { return m_sidebar; }
    QAction* sidePaneAction() const { return m_sidePane; }
    // The match marked as current among the find bar's, -1 for none.
    int currentMatch() const { return m_currentMatch; }

    // How the magnification follows the window: not at all once the user zooms.
    enum class Fit { None, Page, Width };
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    // The slider's action: sets the magnification from the slider's value.
    void scaleSliderAction();
    void zoomIn();
    void zoomOut();
    void actualSize();
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();
    // File ▸ Properties: the drawing's properties in a window of their own (the same one while it is open).
    void showProperties();
    // View ▸ Rotate Left and Right: every page turned in place by quarter turns (clockwise for positive),
    // in this window only.
    void rotate(int quarterTurns);
    QAction* rotateLeftAction() const { return m_rotateLeft; }
    QAction* rotateRightAction() const { return m_rotateRight; }
    // Go ▸ Go to Page…: the page-number entry in the status bar.
    void openGoToPage();
    // Shows page index (0-based); a number past the last page shows the last.
    void goToPage(std::size_t index);

    // Edit ▸ Find and its next and previous match.
    void openFind();
    void findNext();
    void findPrevious();
    // Edit ▸ Copy (the selected text, else the current match's) and Copy Page Text (the page in view's);
    // what went to the clipboard.
    QString copySelection();
    QString copyPageText();
    // Edit ▸ Select Text: drags select text instead of panning. The selection made so far (kept when the
    // mode ends, until a click, Escape or another drawing clears it), and its text.
    void setSelectingText(bool selecting);
    const document::TextSelection& selection() const { return m_selection; }
    QString selectedText() const;
    void clearSelection();

  signals:
    // Asks the application to open these files (File ▸ Open…, or drawings dropped on the window).
    void openRequested(const QStringList& paths);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void setSliderValue(int value);
    // The slider value that shows page index whole, never above the natural size.
    int fittedSliderValue(std::size_t index) const;
    void updateStatus();
    // Shows the bar when the document's pages look incomplete, saying which.
    void previewCheckFinished();
    void showStoredPreview(bool shown);
    // The stored picture of the page in view, at our page's size on screen.
    void updatePreviewPane();
    void applyFit();
    void searched();
    void showCurrentMatch(bool scroll);
    void updateTextActions();
    void leaveFullScreenOrBar();
    void selectionDragged(std::size_t page, QPointF point, bool pressed);

    Document* m_document;
    CDRWebViewContainer* m_container;
    IncompleteDrawingBar* m_incompleteBar;
    StoredPreviewPane* m_previewPane;
    QStackedWidget* m_views;
    QSlider* m_zoomSlider;
    QLabel* m_zoomLabel;
    QLabel* m_pageLabel;
    QAction* m_wholePage = nullptr;
    QAction* m_print = nullptr;
    QAction* m_properties = nullptr;
    QPointer<QDialog> m_propertiesDialog;
    // The slider value the window last fitted the page with; the user has not zoomed while it holds.
    int m_fittedValue = 0;
    DrawingText* m_text;
    FindBar* m_findBar;
    GoToPageField* m_goToPage;
    QAction* m_copy = nullptr;
    QAction* m_copyPageText = nullptr;
    QAction* m_selectText = nullptr;
    // Where the drag that selects started: its page and point in the view.
    std::size_t m_anchorPage = 0;
    QPointF m_anchorPoint;
    document::TextSelection m_selection;
    QAction* m_fullScreen = nullptr;
    PageSidebar* m_sidebar;
    QAction* m_rotateLeft = nullptr;
    QAction* m_rotateRight = nullptr;
    QAction* m_sidePane = nullptr;
    QAction* m_fitPage = nullptr;
    QAction* m_fitWidth = nullptr;
    int m_currentMatch = -1;
    Fit m_fit = Fit::None;
    bool m_fitting = false;
    std::size_t m_startPage = 0;
    std::optional<settings::Place> m_startPlace;
};

} // namespace pictavo::viewer
