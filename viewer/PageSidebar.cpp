/*
 * Shows a scrolling column of page thumbnails, drawn from tiles that a tile manager paints in the
 * background. Setting a drawing rebuilds the strip; scrolling, resizing, showing the pane or
 * painting over a gap then queues one deferred request for tiles. A finished tile is announced
 * through tilePainted, which repaints the pictures it overlaps, and paintThumbnail fetches it from
 * the manager. The strip works in content coordinates, so the scroll bar's value is subtracted for
 * painting and added back for mouse hits. Clicks and arrow keys only emit pageClicked: the
 * highlight moves when setCurrentPage is called.
 */
#include "viewer/PageSidebar.h"

#include "render/Drawing.h"
#include "render/tiles/TileManager.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pictavo::viewer {

namespace {

// From strip to viewport coordinates: scrolled to 300, a cell at y 340 is drawn at y 40.
QRectF toQt(const Rect& rect, double top) {
    return {rect.x, rect.y - top, rect.width, rect.height};
}

} // namespace

PageSidebar::PageSidebar(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Window);
    setAccessibleName(tr("Pages"));
    // Room for the scroll bar is counted in from the start, so the thumbnails keep their width
    // when it appears.
    const int width = static_cast<int>(std::ceil(m_strip.width())) + verticalScrollBar()->sizeHint().width();
    setFixedWidth(width);
}

QSize PageSidebar::sizeHint() const {
    return {width(), 400};
}

void PageSidebar::setDrawing(std::shared_ptr<const render::Drawing> drawing, render::TileManager* tiles) {
    m_drawing = std::move(drawing);
    // Dropped together with the drawing, so a non-null m_tiles implies a drawing; request,
    // tilePainted and thumbnailsReady test only m_tiles before using both. The manager is not
    // owned here.
    m_tiles = m_drawing ? tiles : nullptr;
    std::vector<Rect> frames;
    if (m_drawing) {
        frames.reserve(m_drawing->pageCount());
        for (std::size_t i = 0; i < m_drawing->pageCount(); ++i)
            frames.push_back(m_drawing->pageFrame(i));
    }
    m_strip = render::ThumbnailStrip(std::move(frames));
    m_current = 0;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    // Asked for explicitly, because a bar already at 0 does not scroll and so would trigger
    // neither the repaint nor the request.
    viewport()->update();
    scheduleRequest();
}

// Strip scale times the screen's pixel ratio: 0.1 on a screen of ratio 2 gives 0.2. Tile lookups,
// requests and tilePainted must all use this same value.
double PageSidebar::tileScale() const {
    return m_strip.scale() * viewport()->devicePixelRatioF();
}

void PageSidebar::setCurrentPage(std::size_t index) {
    if (index >= m_strip.pageCount())
        return;
    if (index != m_current) {
        // Repaints just the cell losing the highlight and the one gaining it; the old index is
        // needed here, so m_current changes afterwards.
        const double top = verticalScrollBar()->value();
        viewport()->update(toQt(m_strip.cell(m_current), top).toAlignedRect());
        viewport()->update(toQt(m_strip.cell(index), top).toAlignedRect());
        m_current = index;
    }
    // Done even when the index is unchanged, so a current page that was scrolled away comes back
    // into sight.
    const double top = m_strip.topShowing(index, verticalScrollBar()->value(), viewport()->height());
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top)));
}

bool PageSidebar::thumbnailsReady() const {
    if (!m_tiles)
        return false;
    const double scale = tileScale();
    // Only the presence of a tile is tested, so one that came back as a null image counts as ready
    // too.
    for (std::size_t i = 0; i < m_strip.pageCount(); ++i)
        for (const auto& key : m_tiles->grid().tilesCovering(m_drawing->pageFrame(i), scale))
            if (!m_tiles->tile(key))
                return false;
    return true;
}

void PageSidebar::tilePainted(const render::TileKey& key) {
    // The view's tiles at other scales are announced here as well and are skipped; the comparison
    // is exact.
    if (!m_tiles || key.scale != tileScale())
        return;
    const Rect area = m_tiles->grid().tileRect(key);
    const double top = verticalScrollBar()->value();
    const auto shown = m_strip.pagesIn(top, viewport()->height());
    // No stop at the first hit: one tile can cover parts of several pages. Pages out of sight need
    // no update, since they look up their tiles when they are painted.
    for (std::size_t i = shown.first; i < shown.end; ++i)
        if (m_drawing->pageFrame(i).intersects(area))
            viewport()->update(toQt(m_strip.picture(i), top).toAlignedRect());
}

void PageSidebar::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    // The content height is rounded up so its last fraction can be reached: 1000.2 in a viewport
    // of 400 gives a range of 0 to 601. Content shorter than the viewport gives 0.
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(m_strip.height())) - height));
    bar->setPageStep(height);
    bar->setSingleStep(static_cast<int>(m_strip.cell(0).height / 4));
}

void PageSidebar::scheduleRequest() {
    if (m_requestScheduled || !m_tiles)
        return;
    // Many calls in one turn of the event loop end in one request. The flag is cleared before
    // request() runs, so later calls can queue the next one, and the timer dies with this pane.
    m_requestScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_requestScheduled = false;
        request();
    });
}

void PageSidebar::request() {
    // A request dropped while hidden is made up for by showEvent, which schedules a new one.
    if (!m_tiles || !isVisible())
        return;
    const double top = verticalScrollBar()->value(), height = viewport()->height();
    const auto order = m_strip.paintOrder(top, height);
    const auto shown = m_strip.pagesIn(top, height);
    std::vector<Rect> areas;
    areas.reserve(order.size());
    for (const std::size_t index : order)
        areas.push_back(m_drawing->pageFrame(index));
    // The count tells the manager how many areas at the front are in sight: pages 4 to 6 showing
    // give first 4, end 7 and a count of 3. It relies on paintOrder putting those first.
    m_tiles->requestBackground(areas, shown.end - shown.first, tileScale());
}

void PageSidebar::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().window());
    if (!m_drawing)
        return;
    const double top = verticalScrollBar()->value();
    // Only pages crossing the exposed band are painted, which keeps a small scroll cheap.
    const auto shown = m_strip.pagesIn(top + event->rect().y(), event->rect().height());
    for (std::size_t i = shown.first; i < shown.end; ++i)
        paintThumbnail(painter, i, top);
}

void PageSidebar::paintThumbnail(QPainter& painter, std::size_t index, double top) {
    const QRectF cell = toQt(m_strip.cell(index), top);
    const QRectF picture = toQt(m_strip.picture(index), top);
    const bool current = index == m_current;
    if (current) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().highlight());
        painter.drawRoundedRect(cell.adjusted(3, 3, -3, -3), 4, 4);
        painter.restore();
    }
    // The blank page that shows until its tiles arrive, and under any part they leave uncovered.
    painter.fillRect(picture, Qt::white);

    bool missing = false;
    // An empty frame would divide by zero below; such a page stays blank and is not reported as
    // missing.
    if (const Rect frame = m_drawing->pageFrame(index); m_tiles && !frame.isEmpty()) {
        const double scale = tileScale();
        const double sx = picture.width() / frame.width, sy = picture.height() / frame.height;
        painter.save();
        painter.setClipRect(picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const auto& key : m_tiles->grid().tilesCovering(frame, scale)) {
            const auto image = m_tiles->tile(key);
            // No tile yet means asking again after painting. A tile holding a null image is merely
            // skipped, so it does not cause request after request.
            if (!image) {
                missing = true;
                continue;
            }
            if (image->isNull())
                continue;
            const Rect from = m_tiles->grid().tileRect(key);
            // The part of the tile inside this page, in document units; the rest may belong to a
            // neighbour.
            const double left = std::max(from.x, frame.x),
                         right = std::min(from.x + from.width, frame.x + frame.width);
            const double up = std::max(from.y, frame.y),
                         down = std::min(from.y + from.height, frame.y + frame.height);
            if (right <= left || down <= up)
                continue;
            // Source is in tile pixels, target in viewport units. At scale 0.5, a tile spanning x
            // 0 to 512 and a frame spanning 100 to 400 overlap from 100 to 400: source x 50, width
            // 150. With a picture 150 wide, sx is 0.5 and the target starts at the picture's left
            // edge, also 150 wide.
            const QRectF source((left - from.x) * scale, (up - from.y) * scale, (right - left) * scale,
                                (down - up) * scale);
            const QRectF target(picture.x() + (left - frame.x) * sx, picture.y() + (up - frame.y) * sy,
                                (right - left) * sx, (down - up) * sy);
            // The worker's buffer stays alive while it is held here; no copy.
            const QImage wrapped(image->pixels.data(), image->width, image->height, image->stride,
                                 QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(target, wrapped, source);
        }
        painter.restore();
    }
    painter.setPen(current ? palette().color(QPalette::HighlightedText) : QColor(0x70, 0x70, 0x70));
    painter.drawRect(picture.adjusted(-0.5, -0.5, 0.5, 0.5));

    const QRectF label(cell.x(), picture.bottom() + 2, cell.width(), render::ThumbnailStrip::kLabelHeight);
    painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(index + 1));
    if (missing)
        scheduleRequest();
}

void PageSidebar::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    scheduleRequest();
}

void PageSidebar::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    scheduleRequest();
}

void PageSidebar::scrollContentsBy(int dx, int dy) {
    // Moves the pixels already drawn, so only the uncovered band is repainted; the new position
    // also changes which pages should be painted first.
    viewport()->scroll(dx, dy);
    scheduleRequest();
}

void PageSidebar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPointF at = event->position();
    if (const auto page = m_strip.pageAt(at.x(), at.y() + verticalScrollBar()->value())) {
        event->accept();
        emit pageClicked(*page);
    }
}

void PageSidebar::keyPressEvent(QKeyEvent* event) {
    const std::size_t count = m_strip.pageCount();
    // At the last page, as at the first for Up, the key falls through to the scroll area, which
    // scrolls by a step. The tests also keep the unsigned index from wrapping below 0.
    if (count > 0 && event->key() == Qt::Key_Down && m_current + 1 < count) {
        emit pageClicked(m_current + 1);
    } else if (count > 0 && event->key() == Qt::Key_Up && m_current > 0) {
        emit pageClicked(m_current - 1);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace pictavo::viewer
