// The scrolled view of a converted drawing in a viewer window: zoom by the window's slider, pan by dragging
// anywhere on the drawing, scroll bars as usual. What is visible is painted in tiles made off the GUI
// thread and kept per magnification.
#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QRectF>

#include "base/Rect.h"
#include "render/tiles/TileGrid.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace pictavo::render {
class Drawing;
class TileManager;
} // namespace pictavo::render

namespace pictavo::viewer {

class CDRWebViewContainer : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit CDRWebViewContainer(QWidget* parent = nullptr);
    ~CDRWebViewContainer() override;

    // The drawing to show; null shows nothing (before the drawing has loaded).
    void setDrawing(std::shared_ptr<const render::Drawing> drawing);
    const std::shared_ptr<const render::Drawing>& drawing() const;

    // 1 shows the drawing at its natural size.
    double magnification() const;
    // Zoom slider action: magnification exactly 2^(2v), so that repeated moves never drift. Nothing happens
    // while no drawing is shown, or when the step from the current magnification, taken in single
    // precision, is a factor of 1. The point of the drawing at the middle of the visible area stays there.
    void scaleSliderAction(float v);
    // The slider value that gives a magnification: log2(m) / 2, rounded so that it gives no more than m.
    static float sliderValueForMagnification(double magnification);
    // The largest magnification, never above 1, at which page index fits the visible area.
    double magnificationToFitPage(std::size_t index) const;
    // The largest magnification at which page index fits the visible area across (no upper bound but
    // the slider's).
    double magnificationToFitWidth(std::size_t index) const;

    // Quarter turns clockwise (0 to 3) each page is shown turned by, in place: the pages stay one under the
    // other. The view only; nothing exported turns. Keeps the page in view in view.
    int rotation() const;
    void setRotation(int quarterTurns);
    // Where a rectangle of the drawing (document units) lies in the view as shown, turned with its page.
    Rect viewRect(const Rect& documentRect) const;
    // And where it lies in the viewport now, scrolled and magnified.
    QRectF viewportRect(const Rect& documentRect) const;

    // Marks drawn over the drawing (found words), in document units; current is marked more strongly
    // (-1 for none).
    void setHighlights(std::vector<Rect> rects, int current);
    // The selected text's marks, in document units, drawn in the selection's colour over the others.
    void setSelectionMarks(std::vector<Rect> rects);

    // Selecting text: presses and drags select instead of panning (selectionDragged says where), the view
    // scrolls on while the pointer is held beyond its edges, and the pointer is an I-beam wherever
    // isOnText says there is text. isOnText gets a page and a point of it in document units as it lies
    // before the page is turned.
    void setSelectingText(bool selecting);
    bool selectingText() const;
    void setTextFinder(std::function<bool(std::size_t page, QPointF point)> isOnText);
    // The page under a viewport point (else the nearest) and the point there in document units, as it lies
    // before that page is turned.
    QPointF documentPoint(QPointF viewportPoint, std::size_t& page) const;
    // Scrolls the document rectangle into view, centred, unless it is in view already.
    void showDocumentRect(const Rect& rect);

    // The page in view (the one holding the middle of the visible area, else the nearest), 0-based.
    std::size_t currentPage() const;
    // Scrolls so that the page's top-left corner is at the top-left of the visible area; in page framing
    // the sheet comes with the desk margin above it, centred across when it fits.
    void goToPage(std::size_t index);

    // The point of the page in view at the top-left of the visible area, from that page's top-left corner as
    // shown (turned with it), in document units; and scrolling so that such a point is there again.
    QPointF pageOffset() const;
    void showPageOffset(std::size_t index, QPointF offset);

    // Where a drag has taken the visible origin (document units): the drawing follows the pointer, so the
    // pointer's travel in screen pixels is divided by the magnification.
    static QPointF panOrigin(QPointF startOrigin, QPointF startPoint, QPointF point, double magnification);

    // The tiles: bytes held by the cache (at most its budget, unless the screen alone needs more), and
    // whether some are still being painted. For status and for tests and benchmarks.
    std::size_t tileCacheBytes() const;
    bool tilesPending() const;
    // Every tile the last paint showed is sharp (the ring around the screen may still be on its way).
    bool visibleTilesReady() const;
    // The tiles of the drawing shown (null without one): others may paint through them too, within the
    // same budget (the page sidebar's thumbnails).
    render::TileManager* tileManager() const;

  signals:
    void magnificationChanged(double magnification);
    void currentPageChanged(std::size_t index, std::size_t count);
    // A tile of the drawing shown has been painted, whoever asked for it.
    void tilePainted(const render::TileKey& key);
    // While selecting text: a press at a point of a page (pressed true), and each place the pointer has
    // dragged the selection's other end to since, until the release (document units, before the page is
    // turned).
    void selectionDragged(std::size_t page, QPointF point, bool pressed);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pictavo::viewer
