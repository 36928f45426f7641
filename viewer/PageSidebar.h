// The side pane of a viewer window: a thumbnail of every page in order with its number, the page in view
// highlighted and kept in sight, a click going to that page. The thumbnails are tiles of the window's own
// view at a low scale, painted off the GUI thread by the view's tile worker within its budget, the ones
// in sight first and then outward from them; until a thumbnail comes its page shows blank.
#pragma once

#include "render/tiles/ThumbnailStrip.h"
#include "render/tiles/TileGrid.h"

#include <QAbstractScrollArea>

#include <cstddef>
#include <memory>

namespace pictavo::render {
class Drawing;
class TileManager;
} // namespace pictavo::render

namespace pictavo::viewer {

class PageSidebar : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit PageSidebar(QWidget* parent = nullptr);

    // The drawing and the tiles it is painted through (both null before it has loaded).
    void setDrawing(std::shared_ptr<const render::Drawing> drawing, render::TileManager* tiles);
    // The page in view, highlighted and scrolled into sight.
    void setCurrentPage(std::size_t index);
    std::size_t currentPage() const { return m_current; }
    const render::ThumbnailStrip& strip() const { return m_strip; }
    // The scale (device pixels per document unit) the thumbnails are painted at.
    double tileScale() const;
    // Every page's thumbnail is painted (for tests and benchmarks).
    bool thumbnailsReady() const;

    // A tile has been painted: the thumbnails it belongs to are shown again.
    void tilePainted(const render::TileKey& key);

    QSize sizeHint() const override;

  signals:
    void pageClicked(std::size_t index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void updateScrollBar();
    // Asks the tile worker for every thumbnail, the ones in sight first (once per turn of the event loop);
    // nothing while the pane is hidden.
    void scheduleRequest();
    void request();
    void paintThumbnail(QPainter& painter, std::size_t index, double top);

    std::shared_ptr<const render::Drawing> m_drawing;
    render::TileManager* m_tiles = nullptr;
    render::ThumbnailStrip m_strip;
    std::size_t m_current = 0;
    bool m_requestScheduled = false;
};

} // namespace pictavo::viewer
