#include "viewer/CDRWebViewContainer.h"

#include "document/DocumentLayout.h"
#include "render/Drawing.h"
#include "render/tiles/TileManager.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pictavo::viewer {

namespace {

// Around the drawing's view when it is smaller than the window, as document viewers show a desk.
const QColor kDeskColor(0x80, 0x80, 0x80);
// In page framing the view paints its own desk: the window carries it on beyond the view's edges.
const QColor kPageDeskColor(document::DocumentLayout::kDeskGrey, document::DocumentLayout::kDeskGrey,
                            document::DocumentLayout::kDeskGrey);
constexpr int kScrollStep = 20;

// Logical pixels of a document length at a magnification, rounded up but not for floating-point noise
// (a page fitted exactly must not grow a scroll bar).
int pixelLength(double length, double magnification) {
    const double pixels = std::ceil(length * magnification - 1e-6);
    return static_cast<int>(std::clamp(pixels, 0.0, double(std::numeric_limits<int>::max() / 2)));
}

double distanceToRect(const Rect& rect, QPointF point) {
    const double dx = std::max({rect.x - point.x(), 0.0, point.x() - (rect.x + rect.width)});
    const double dy = std::max({rect.y - point.y(), 0.0, point.y() - (rect.y + rect.height)});
    return std::hypot(dx, dy);
}

} // namespace

struct CDRWebViewContainer::Private {
    explicit Private(CDRWebViewContainer* owner) : q(owner) {}

    CDRWebViewContainer* q;
    std::shared_ptr<const render::Drawing> drawing;
    std::unique_ptr<render::TileManager> tiles;
    double magnification = 1;
    bool panning = false;
    QPointF startPoint;
    QPointF startOrigin;
    // The page last gone to by number, and the scroll position that put it there: it stays the page in view
    // until the view scrolls elsewhere (at the end of a drawing the last page cannot reach the top).
    std::optional<std::size_t> pinnedPage;
    // The tiles the last paint showed.
    std::vector<render::TileKey> shownKeys;
    std::vector<Rect> highlights;
    int currentHighlight = -1;
    QPoint pinnedScroll;
    std::size_t reportedPage = std::numeric_limits<std::size_t>::max();
    std::size_t reportedCount = std::numeric_limits<std::size_t>::max();

    QSize contentSize() const {
        if (!drawing)
            return {};
        return {pixelLength(drawing->width(), magnification), pixelLength(drawing->height(), magnification)};
    }

    // Where the view's top-left corner sits in the viewport when it is not scrolled: centred across a
    // viewport wider than it, at the top always (the first page is where reading starts).
    QPoint offset() const {
        const QSize content = contentSize();
        const int width = q->viewport()->width();
        return {std::max(0, (width - content.width()) / 2), 0};
    }

    // The view's top-left corner in viewport coordinates, scrolling included.
    QPoint viewOrigin() const {
        return offset() - QPoint(q->horizontalScrollBar()->value(), q->verticalScrollBar()->value());
    }

    // Document point at the viewport's top-left corner.
    QPointF visibleOrigin() const {
        const QPoint origin = viewOrigin();
        return {-origin.x() / magnification, -origin.y() / magnification};
    }

    QPointF visibleMiddle() const {
        const QSize size = q->viewport()->size();
        return visibleOrigin() + QPointF(size.width() / 2.0, size.height() / 2.0) / magnification;
    }

    void updateScrollBars() {
        const QSize content = contentSize();
        const QSize viewport = q->viewport()->size();
        QScrollBar* h = q->horizontalScrollBar();
        QScrollBar* v = q->verticalScrollBar();
        h->setRange(0, std::max(0, content.width() - viewport.width()));
        h->setPageStep(viewport.width());
        h->setSingleStep(kScrollStep);
        v->setRange(0, std::max(0, content.height() - viewport.height()));
        v->setPageStep(viewport.height());
        v->setSingleStep(kScrollStep);
    }

    // Scrolls so that the document point lands at the viewport point (as near as the scroll range allows).
    void scrollDocumentPointTo(QPointF documentPoint, QPointF viewportPoint) {
        const QPoint off = offset();
        q->horizontalScrollBar()->setValue(
            static_cast<int>(std::lround(off.x() + documentPoint.x() * magnification - viewportPoint.x())));
        q->verticalScrollBar()->setValue(
            static_cast<int>(std::lround(off.y() + documentPoint.y() * magnification - viewportPoint.y())));
    }

    void reportPage() {
        const std::size_t count = drawing ? drawing->pageCount() : 0;
        const std::size_t page = q->currentPage();
        if (page == reportedPage && count == reportedCount)
            return;
        reportedPage = page;
        reportedCount = count;
        emit q->currentPageChanged(page, count);
    }

    // Device pixels per document unit on this screen.
    double deviceScale() const { return magnification * q->viewport()->devicePixelRatioF(); }

    // Where a tile's pixels go in the viewport.
    QRectF tileTarget(const render::TileKey& key, double dpr) const {
        const render::PixelRect pixels = tiles->grid().tilePixels(key);
        const QPointF origin = viewOrigin();
        return {origin.x() + pixels.x / dpr, origin.y() + pixels.y / dpr, pixels.width / dpr,
                pixels.height / dpr};
    }

    void tileArrived(const render::TileKey& key) {
        if (!tiles || key.scale != deviceScale())
            return;
        q->viewport()->update(tileTarget(key, q->viewport()->devicePixelRatioF()).toAlignedRect());
    }

    bool pageFraming() const { return drawing && drawing->framing() == Framing::Page; }

    void paint(QPainter& painter, const QRect& exposed) {
        const QRect view(viewOrigin(), contentSize());
        painter.fillRect(exposed, pageFraming() ? kPageDeskColor : kDeskColor);
        if (!drawing || !tiles)
            return;
        // Under missing tiles that nothing stands in for, the view as it is before it is painted: white, or
        // in page framing the blank sheets on the desk.
        if (pageFraming()) {
            for (std::size_t i = 0; i < drawing->pageCount(); ++i) {
                const Rect frame = drawing->pageFrame(i);
                const QRectF sheet(view.x() + frame.x * magnification, view.y() + frame.y * magnification,
                                   frame.width * magnification, frame.height * magnification);
                if (sheet.intersects(exposed))
                    painter.fillRect(sheet & QRectF(exposed), Qt::white);
            }
        } else {
            painter.fillRect(view & exposed, Qt::white);
        }

        const double dpr = q->viewport()->devicePixelRatioF();
        const double scale = magnification * dpr;
        const QRect shown = view & q->viewport()->rect();
        if (shown.isEmpty())
            return;
        const Rect visible{(shown.x() - view.x()) / magnification, (shown.y() - view.y()) / magnification,
                           shown.width() / magnification, shown.height() / magnification};
        const auto keys = tiles->request(visible, scale);
        shownKeys = keys;

        painter.setClipRect(view & exposed);
        // Tiles are opaque: copying beats blending.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto& key : keys) {
            const QRectF target = tileTarget(key, dpr);
            if (!target.intersects(exposed))
                continue;
            if (const auto image = tiles->tile(key)) {
                if (!image->isNull())
                    drawTile(painter, *image, target.topLeft(), dpr);
                continue;
            }
            // Blurred but in place until the sharp tile comes.
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Filtering fades a stretched image at its borders: blend those onto the white beneath.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            const Rect area = tiles->grid().tileRect(key);
            for (const auto& piece : tiles->fallback(key))
                drawPiece(painter, piece, area, view.topLeft());
            painter.restore();
        }
        paintHighlights(painter, view.topLeft(), exposed);
    }

    void paintHighlights(QPainter& painter, QPoint viewTopLeft, const QRect& exposed) const {
        if (highlights.empty())
            return;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < highlights.size(); ++i) {
            const Rect& r = highlights[i];
            const QRectF target(viewTopLeft.x() + r.x * magnification - 1,
                                viewTopLeft.y() + r.y * magnification - 1, r.width * magnification + 2,
                                r.height * magnification + 2);
            if (!target.intersects(exposed))
                continue;
            const bool current = static_cast<int>(i) == currentHighlight;
            painter.setBrush(current ? QColor(0xF5, 0x9A, 0x23) : QColor(0xFF, 0xE8, 0x4D));
            painter.drawRect(target);
        }
        painter.restore();
    }

    static QImage wrap(const render::ImageBuffer& image) {
        // The cache keeps the pixels alive while the painter reads them; no copy.
        return QImage(image.pixels.data(), image.width, image.height, image.stride,
                      QImage::Format_ARGB32_Premultiplied);
    }

    static void drawTile(QPainter& painter, const render::ImageBuffer& image, QPointF at, double dpr) {
        QImage wrapped = wrap(image);
        wrapped.setDevicePixelRatio(dpr);
        painter.drawImage(at, wrapped);
    }

    // The part of a tile of another scale that lies over area, stretched onto it.
    void drawPiece(QPainter& painter, const render::TileCache::Piece& piece, const Rect& area,
                   QPoint viewTopLeft) const {
        if (!piece.image || piece.image->isNull())
            return;
        const Rect from = tiles->grid().tileRect(piece.key);
        const double left = std::max(from.x, area.x), top = std::max(from.y, area.y);
        const double right = std::min(from.x + from.width, area.x + area.width);
        const double bottom = std::min(from.y + from.height, area.y + area.height);
        if (right <= left || bottom <= top)
            return;
        const double s = piece.key.scale;
        const QRectF source((left - from.x) * s, (top - from.y) * s, (right - left) * s, (bottom - top) * s);
        const QRectF target(viewTopLeft.x() + left * magnification, viewTopLeft.y() + top * magnification,
                            (right - left) * magnification, (bottom - top) * magnification);
        painter.drawImage(target, wrap(*piece.image), source);
    }
};

CDRWebViewContainer::CDRWebViewContainer(QWidget* parent)
    : QAbstractScrollArea(parent), d(std::make_unique<Private>(this)) {
    // Every paint covers what it exposes; nothing for Qt to clear first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    d->updateScrollBars();
}

CDRWebViewContainer::~CDRWebViewContainer() = default;

void CDRWebViewContainer::setDrawing(std::shared_ptr<const render::Drawing> drawing) {
    d->pinnedPage.reset();
    d->highlights.clear();
    d->currentHighlight = -1;
    d->tiles.reset();
    d->drawing = std::move(drawing);
    d->panning = false;
    if (d->drawing) {
        d->tiles = std::make_unique<render::TileManager>(d->drawing);
        // The worker reports on its own thread; the repaint belongs to this one. The viewport as context
        // drops reports that arrive after the widget has gone.
        d->tiles->setTileReadyCallback([this](const render::TileKey& key) {
            QMetaObject::invokeMethod(
                viewport(),
                [this, key] {
                    d->tileArrived(key);
                    emit tilePainted(key);
                },
                Qt::QueuedConnection);
        });
        viewport()->setCursor(Qt::OpenHandCursor);
    } else {
        viewport()->unsetCursor();
    }
    d->updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    d->reportPage();
}

const std::shared_ptr<const render::Drawing>& CDRWebViewContainer::drawing() const {
    return d->drawing;
}

double CDRWebViewContainer::magnification() const {
    return d->magnification;
}

void CDRWebViewContainer::scaleSliderAction(float v) {
    if (!d->drawing)
        return;
    const double target = std::pow(2.0, 2.0 * double(v));
    const float factor = static_cast<float>(target / d->magnification);
    if (factor == 1.0f || !std::isfinite(factor) || !(factor > 0))
        return;
    const QPointF middle = d->visibleMiddle();
    // The current magnification times the single-precision factor is the target to within single
    // precision; keeping the target itself stops repeated moves from drifting, so that the same value
    // again gives a factor of exactly 1 and v = 1 gives exactly 4.
    d->magnification = target;
    d->updateScrollBars();
    const QSize size = viewport()->size();
    d->scrollDocumentPointTo(middle, QPointF(size.width() / 2.0, size.height() / 2.0));
    viewport()->update();
    emit magnificationChanged(d->magnification);
    d->reportPage();
}

float CDRWebViewContainer::sliderValueForMagnification(double magnification) {
    float v = static_cast<float>(std::log2(magnification) / 2.0);
    // Never a hair above: a page fitted through the slider must still fit, without a scroll bar.
    if (std::isfinite(v) && std::pow(2.0, 2.0 * double(v)) > magnification)
        v = std::nextafter(v, -std::numeric_limits<float>::infinity());
    return v;
}

double CDRWebViewContainer::magnificationToFitPage(std::size_t index) const {
    if (!d->drawing || index >= d->drawing->pageCount())
        return 1;
    const Rect frame = d->drawing->pageFrame(index);
    if (frame.isEmpty())
        return 1;
    // The page with the margin around it, as it sits in the view: the body's, or the desk's around a sheet.
    const double margin = d->pageFraming() ? d->drawing->deskMargin() : document::DocumentLayout::kBodyMargin;
    const double width = frame.width + 2 * margin, height = frame.height + 2 * margin;
    const QSize available = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    double fit = std::min({1.0, available.width() / width, available.height() / height});
    // A view taller than the window (more pages) takes a vertical scroll bar's width from it.
    if (pixelLength(d->drawing->height(), fit) > available.height())
        fit = std::min(fit, (available.width() - barWidth) / width);
    if (pixelLength(d->drawing->width(), fit) > available.width() - barWidth)
        fit = std::min(fit, (available.height() - barHeight) / height);
    return fit > 0 ? fit : 1;
}

double CDRWebViewContainer::magnificationToFitWidth(std::size_t index) const {
    if (!d->drawing || index >= d->drawing->pageCount())
        return 1;
    const Rect frame = d->drawing->pageFrame(index);
    if (frame.isEmpty())
        return 1;
    const double margin = d->pageFraming() ? d->drawing->deskMargin() : document::DocumentLayout::kBodyMargin;
    const double width = frame.width + 2 * margin;
    int available = maximumViewportSize().width();
    // Fitted across, the view is most often taller than the window.
    if (pixelLength(d->drawing->height(), available / width) > maximumViewportSize().height())
        available -= verticalScrollBar()->sizeHint().width();
    const double fit = available / width;
    return fit > 0 ? fit : 1;
}

void CDRWebViewContainer::setHighlights(std::vector<Rect> rects, int current) {
    d->highlights = std::move(rects);
    d->currentHighlight = current;
    viewport()->update();
}

void CDRWebViewContainer::showDocumentRect(const Rect& rect) {
    if (!d->drawing)
        return;
    const QPointF origin = d->visibleOrigin();
    const QSizeF size = QSizeF(viewport()->size()) / d->magnification;
    const bool inView = rect.x >= origin.x() && rect.y >= origin.y() &&
                        rect.x + rect.width <= origin.x() + size.width() &&
                        rect.y + rect.height <= origin.y() + size.height();
    if (inView)
        return;
    d->scrollDocumentPointTo({rect.x + rect.width / 2, rect.y + rect.height / 2},
                             {viewport()->width() / 2.0, viewport()->height() / 2.0});
    d->reportPage();
}

std::size_t CDRWebViewContainer::currentPage() const {
    if (!d->drawing || d->drawing->pageCount() == 0)
        return 0;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (d->pinnedPage && scroll == d->pinnedScroll)
        return *d->pinnedPage;
    // The page that takes most of the height in view; of several whole small pages, the topmost, which is
    // where the reader is.
    const QPointF origin = d->visibleOrigin();
    const double top = origin.y(), bottom = top + viewport()->height() / d->magnification;
    std::size_t best = 0;
    double bestShown = 0;
    for (std::size_t i = 0; i < d->drawing->pageCount(); ++i) {
        const Rect frame = d->drawing->pageFrame(i);
        const double shown = std::min(bottom, frame.y + frame.height) - std::max(top, frame.y);
        if (shown > bestShown + 1e-9) {
            best = i;
            bestShown = shown;
        }
    }
    if (bestShown > 0)
        return best;
    const QPointF middle = d->visibleMiddle();
    std::size_t nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < d->drawing->pageCount(); ++i) {
        const double distance = distanceToRect(d->drawing->pageFrame(i), middle);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CDRWebViewContainer::goToPage(std::size_t index) {
    if (!d->drawing || index >= d->drawing->pageCount())
        return;
    const Rect frame = d->drawing->pageFrame(index);
    d->pinnedPage.reset();
    if (d->pageFraming()) {
        // A sheet is shown with the desk around it, as it lies: its top margin above it, and centred across
        // the window when it fits.
        const double margin = d->drawing->deskMargin();
        const double across = viewport()->width() / d->magnification;
        const double x =
            frame.width + 2 * margin <= across ? frame.x + frame.width / 2 - across / 2 : frame.x - margin;
        d->scrollDocumentPointTo({x, frame.y - margin}, {0, 0});
    } else {
        d->scrollDocumentPointTo({frame.x, frame.y}, {0, 0});
    }
    d->pinnedPage = index;
    d->pinnedScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    d->reportPage();
}

QPointF CDRWebViewContainer::panOrigin(QPointF startOrigin, QPointF startPoint, QPointF point,
                                       double magnification) {
    return startOrigin - (point - startPoint) / magnification;
}

std::size_t CDRWebViewContainer::tileCacheBytes() const {
    return d->tiles ? d->tiles->cacheBytes() : 0;
}

bool CDRWebViewContainer::visibleTilesReady() const {
    if (!d->tiles || d->shownKeys.empty())
        return false;
    for (const auto& key : d->shownKeys)
        if (!d->tiles->tile(key))
            return false;
    return true;
}

render::TileManager* CDRWebViewContainer::tileManager() const {
    return d->tiles.get();
}

bool CDRWebViewContainer::tilesPending() const {
    return d->tiles && d->tiles->pendingCount() > 0;
}

void CDRWebViewContainer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    d->paint(painter, event->rect());
}

void CDRWebViewContainer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    d->updateScrollBars();
    viewport()->update();
    d->reportPage();
}

void CDRWebViewContainer::scrollContentsBy(int dx, int dy) {
    // Moves what is already painted and repaints only the strip that comes into view.
    viewport()->scroll(dx, dy);
    d->reportPage();
}

void CDRWebViewContainer::mousePressEvent(QMouseEvent* event) {
    // Every press is the start of a pan: nothing inside the drawing takes clicks.
    event->accept();
    if (!d->drawing || event->button() != Qt::LeftButton)
        return;
    d->panning = true;
    d->startPoint = event->position();
    d->startOrigin = d->visibleOrigin();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void CDRWebViewContainer::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!d->panning)
        return;
    const QPointF origin = panOrigin(d->startOrigin, d->startPoint, event->position(), d->magnification);
    d->scrollDocumentPointTo(origin, {0, 0});
}

void CDRWebViewContainer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!d->panning || event->button() != Qt::LeftButton)
        return;
    d->panning = false;
    viewport()->setCursor(Qt::OpenHandCursor);
}

void CDRWebViewContainer::contextMenuEvent(QContextMenuEvent* event) {
    // No menu on the drawing: it is a picture, not a web page.
    event->accept();
}

} // namespace pictavo::viewer
