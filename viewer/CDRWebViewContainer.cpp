#include "viewer/CDRWebViewContainer.h"

#include "document/DocumentLayout.h"
#include "render/Drawing.h"
#include "render/tiles/TileManager.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTransform>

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
    std::vector<Rect> selectionMarks;
    // Selecting text: the mode, a drag under way and where the pointer last was (viewport coordinates),
    // and what tells text from the rest under the pointer.
    bool selectingText = false;
    bool selecting = false;
    QPointF selectionPoint;
    QTimer autoScroll;
    std::function<bool(std::size_t, QPointF)> isOnText;
    QPoint pinnedScroll;
    std::size_t reportedPage = std::numeric_limits<std::size_t>::max();
    std::size_t reportedCount = std::numeric_limits<std::size_t>::max();
    // Quarter turns clockwise, and where each page then lies in the view (its frame when not turned).
    int rotation = 0;
    std::vector<Rect> places;
    double viewWidth = 0;
    double viewHeight = 0;

    void layOut() {
        places.clear();
        viewWidth = drawing ? drawing->width() : 0;
        viewHeight = drawing ? drawing->height() : 0;
        if (!drawing)
            return;
        const std::size_t count = drawing->pageCount();
        places.reserve(count);
        const bool across = rotation % 2 == 1;
        double left = viewWidth, right = 0, widest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Rect frame = drawing->pageFrame(i);
            left = std::min(left, frame.x);
            right = std::max(right, frame.x + frame.width);
            widest = std::max(widest, across ? frame.height : frame.width);
        }
        if (rotation == 0 || count == 0) {
            for (std::size_t i = 0; i < count; ++i)
                places.push_back(drawing->pageFrame(i));
            return;
        }
        // Turned pages keep the gaps between them and the margins around them; in page framing they are
        // centred across as the sheets are, otherwise they start at the left margin.
        const double rightMargin = std::max(0.0, viewWidth - right);
        double shift = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Rect frame = drawing->pageFrame(i);
            const double width = across ? frame.height : frame.width;
            const double height = across ? frame.width : frame.height;
            const double x = pageFraming() ? left + (widest - width) / 2 : left;
            places.push_back({x, frame.y + shift, width, height});
            shift += height - frame.height;
        }
        viewWidth = left + widest + rightMargin;
        viewHeight = std::max(0.0, viewHeight + shift);
    }

    // The page under a point of the view as shown (document units) and the point on that page before it is
    // turned: the page whose place holds it, else the nearest.
    QPointF unturned(QPointF viewPoint, std::size_t& page) const {
        page = 0;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < places.size(); ++i) {
            const double distance = distanceToRect(places[i], viewPoint);
            if (distance < nearestDistance) {
                page = i;
                nearestDistance = distance;
            }
        }
        if (places.empty())
            return viewPoint;
        return pageTransform(page).inverted().map(viewPoint);
    }

    // The cursor the viewport shows where the pointer is: an open hand to pan, an I-beam over text while
    // selecting text, the arrow elsewhere then.
    void updateCursor(QPointF viewportPoint) {
        if (!drawing) {
            q->viewport()->unsetCursor();
            return;
        }
        if (!selectingText) {
            q->viewport()->setCursor(panning ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
            return;
        }
        std::size_t page = 0;
        const QPointF point = q->documentPoint(viewportPoint, page);
        const bool onText = selecting || (isOnText && isOnText(page, point));
        q->viewport()->setCursor(onText ? Qt::IBeamCursor : Qt::ArrowCursor);
    }

    // While a selection is dragged beyond the viewport's edges, the view scrolls towards the pointer, faster
    // the further it is.
    void scrollTowardsPointer() {
        const QRectF inside(q->viewport()->rect());
        const auto past = [](double value, double low, double high) {
            const double by = value < low ? value - low : value > high ? value - high : 0;
            return static_cast<int>(std::clamp(by / 2, -60.0, 60.0));
        };
        const int dx = past(selectionPoint.x(), inside.left(), inside.right());
        const int dy = past(selectionPoint.y(), inside.top(), inside.bottom());
        if (!selecting || (dx == 0 && dy == 0)) {
            autoScroll.stop();
            return;
        }
        q->horizontalScrollBar()->setValue(q->horizontalScrollBar()->value() + dx);
        q->verticalScrollBar()->setValue(q->verticalScrollBar()->value() + dy);
    }

    void dragSelection(QPointF viewportPoint, bool pressed) {
        selectionPoint = viewportPoint;
        std::size_t page = 0;
        const QPointF point = q->documentPoint(viewportPoint, page);
        emit q->selectionDragged(page, point, pressed);
    }

    // The page a document point belongs to: the one whose frame holds it, else the nearest.
    std::size_t pageOf(QPointF point) const {
        std::size_t nearest = 0;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < places.size(); ++i) {
            const double distance = distanceToRect(drawing->pageFrame(i), point);
            if (distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    // From the document into the view (document units, before the magnification), for page index.
    QTransform pageTransform(std::size_t index) const {
        QTransform transform;
        if (index >= places.size())
            return transform;
        const Rect frame = drawing->pageFrame(index);
        const Rect& place = places[index];
        transform.translate(place.x, place.y);
        switch (rotation) {
        case 1:
            transform.translate(frame.height, 0);
            break;
        case 2:
            transform.translate(frame.width, frame.height);
            break;
        case 3:
            transform.translate(0, frame.width);
            break;
        default:
            break;
        }
        transform.rotate(90.0 * rotation);
        transform.translate(-frame.x, -frame.y);
        return transform;
    }

    Rect toView(const Rect& rect) const {
        if (rotation == 0 || !drawing)
            return rect;
        const QRectF mapped = pageTransform(pageOf({rect.x + rect.width / 2, rect.y + rect.height / 2}))
                                  .mapRect(QRectF(rect.x, rect.y, rect.width, rect.height));
        return {mapped.x(), mapped.y(), mapped.width(), mapped.height()};
    }

    QSize contentSize() const {
        if (!drawing)
            return {};
        return {pixelLength(viewWidth, magnification), pixelLength(viewHeight, magnification)};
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
        if (rotation != 0) {
            q->viewport()->update();
            return;
        }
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
                const Rect frame = places[i];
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
        if (rotation != 0) {
            paintTurned(painter, exposed, view, shown);
            return;
        }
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
                drawPiece(painter, piece, area, view.topLeft(), magnification);
            painter.restore();
        }
        paintHighlights(painter, view.topLeft(), exposed);
    }

    // The pages turned in place: each page's tiles drawn through its turn, clipped to where it lies.
    void paintTurned(QPainter& painter, const QRect& exposed, const QRect& view, const QRect& shown) {
        const double dpr = q->viewport()->devicePixelRatioF();
        const double scale = magnification * dpr;
        struct Shown {
            std::size_t page;
            QRectF place; // in the viewport
            Rect area;    // the part of the page in sight, in document units
        };
        std::vector<Shown> pages;
        std::vector<Rect> areas;
        const QRectF inSight(shown);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Rect& place = places[i];
            const QRectF target(view.x() + place.x * magnification, view.y() + place.y * magnification,
                                place.width * magnification, place.height * magnification);
            const QRectF seen = target & inSight;
            if (seen.isEmpty())
                continue;
            QTransform toViewport = pageTransform(i);
            toViewport *= QTransform::fromScale(magnification, magnification);
            toViewport *= QTransform::fromTranslate(view.x(), view.y());
            const QRectF back = toViewport.inverted().mapRect(seen);
            const Rect area{back.x(), back.y(), back.width(), back.height()};
            pages.push_back({i, target, area});
            areas.push_back(area);
        }
        shownKeys = tiles->request(areas, scale);
        for (const auto& page : pages) {
            if (!page.place.intersects(exposed))
                continue;
            painter.save();
            painter.setClipRect(page.place & QRectF(exposed));
            QTransform toViewport = pageTransform(page.page);
            toViewport *= QTransform::fromScale(magnification, magnification);
            toViewport *= QTransform::fromTranslate(view.x(), view.y());
            painter.setTransform(toViewport);
            for (const auto& key : tiles->grid().tilesCovering(page.area, scale)) {
                const Rect area = tiles->grid().tileRect(key);
                const QRectF target(area.x, area.y, area.width, area.height);
                if (const auto image = tiles->tile(key)) {
                    if (!image->isNull())
                        painter.drawImage(target, wrap(*image));
                    continue;
                }
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                // The painter's transform already maps document units onto the viewport.
                for (const auto& piece : tiles->fallback(key))
                    drawPiece(painter, piece, area, QPointF(0, 0), 1);
                painter.restore();
            }
            painter.restore();
            if (pageFraming()) {
                // The sheet's edge, which the turned tiles leave out with the desk.
                painter.save();
                painter.setPen(QColor(0xA0, 0xA0, 0xA0));
                painter.drawRect(page.place.adjusted(-0.5, -0.5, 0.5, 0.5));
                painter.restore();
            }
        }
        paintHighlights(painter, view.topLeft(), exposed);
    }

    // Found words, then the selection: multiplied over the drawing, so the letters stay dark.
    void paintHighlights(QPainter& painter, QPoint viewTopLeft, const QRect& exposed) const {
        if (highlights.empty() && selectionMarks.empty())
            return;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setPen(Qt::NoPen);
        const auto mark = [&](const Rect& rect, const QColor& colour) {
            const Rect r = toView(rect);
            const QRectF target(viewTopLeft.x() + r.x * magnification - 1,
                                viewTopLeft.y() + r.y * magnification - 1, r.width * magnification + 2,
                                r.height * magnification + 2);
            if (!target.intersects(exposed))
                return;
            painter.setBrush(colour);
            painter.drawRect(target);
        };
        for (std::size_t i = 0; i < highlights.size(); ++i)
            mark(highlights[i], static_cast<int>(i) == currentHighlight ? QColor(0xF5, 0x9A, 0x23)
                                                                        : QColor(0xFF, 0xE8, 0x4D));
        // The desktop's selection colour, lightened so that black letters read through it.
        const QColor chosen = q->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor selection((chosen.red() + 2 * 255) / 3, (chosen.green() + 2 * 255) / 3,
                               (chosen.blue() + 2 * 255) / 3);
        for (const Rect& rect : selectionMarks)
            mark(rect, selection);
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

    // The part of a tile of another scale that lies over area, stretched onto it: document point p is
    // drawn at origin + p * scale.
    void drawPiece(QPainter& painter, const render::TileCache::Piece& piece, const Rect& area, QPointF origin,
                   double scale) const {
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
        const QRectF target(origin.x() + left * scale, origin.y() + top * scale, (right - left) * scale,
                            (bottom - top) * scale);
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
    d->autoScroll.setInterval(30);
    connect(&d->autoScroll, &QTimer::timeout, this, [this] { d->scrollTowardsPointer(); });
}

CDRWebViewContainer::~CDRWebViewContainer() = default;

void CDRWebViewContainer::setDrawing(std::shared_ptr<const render::Drawing> drawing) {
    d->pinnedPage.reset();
    d->highlights.clear();
    d->currentHighlight = -1;
    d->selectionMarks.clear();
    d->selecting = false;
    d->autoScroll.stop();
    d->tiles.reset();
    d->drawing = std::move(drawing);
    d->layOut();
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
    }
    d->updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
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
    const Rect frame = d->places[index];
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
    if (pixelLength(d->viewHeight, fit) > available.height())
        fit = std::min(fit, (available.width() - barWidth) / width);
    if (pixelLength(d->viewWidth, fit) > available.width() - barWidth)
        fit = std::min(fit, (available.height() - barHeight) / height);
    return fit > 0 ? fit : 1;
}

double CDRWebViewContainer::magnificationToFitWidth(std::size_t index) const {
    if (!d->drawing || index >= d->drawing->pageCount())
        return 1;
    const Rect frame = d->places[index];
    if (frame.isEmpty())
        return 1;
    const double margin = d->pageFraming() ? d->drawing->deskMargin() : document::DocumentLayout::kBodyMargin;
    const double width = frame.width + 2 * margin;
    int available = maximumViewportSize().width();
    // Fitted across, the view is most often taller than the window.
    if (pixelLength(d->viewHeight, available / width) > maximumViewportSize().height())
        available -= verticalScrollBar()->sizeHint().width();
    const double fit = available / width;
    return fit > 0 ? fit : 1;
}

int CDRWebViewContainer::rotation() const {
    return d->rotation;
}

void CDRWebViewContainer::setRotation(int quarterTurns) {
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == d->rotation)
        return;
    const std::size_t page = currentPage();
    d->rotation = turns;
    d->layOut();
    d->updateScrollBars();
    viewport()->update();
    if (d->drawing)
        goToPage(page);
}

Rect CDRWebViewContainer::viewRect(const Rect& documentRect) const {
    return d->toView(documentRect);
}

QRectF CDRWebViewContainer::viewportRect(const Rect& documentRect) const {
    const Rect r = d->toView(documentRect);
    const QPointF origin = d->viewOrigin();
    const double m = d->magnification;
    return {origin.x() + r.x * m, origin.y() + r.y * m, r.width * m, r.height * m};
}

void CDRWebViewContainer::setHighlights(std::vector<Rect> rects, int current) {
    d->highlights = std::move(rects);
    d->currentHighlight = current;
    viewport()->update();
}

void CDRWebViewContainer::setSelectionMarks(std::vector<Rect> rects) {
    d->selectionMarks = std::move(rects);
    viewport()->update();
}

void CDRWebViewContainer::setSelectingText(bool selecting) {
    if (selecting == d->selectingText)
        return;
    d->selectingText = selecting;
    d->selecting = false;
    d->panning = false;
    d->autoScroll.stop();
    // The pointer shows what a press would do without waiting for it to move.
    viewport()->setMouseTracking(selecting);
    d->updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

bool CDRWebViewContainer::selectingText() const {
    return d->selectingText;
}

void CDRWebViewContainer::setTextFinder(std::function<bool(std::size_t, QPointF)> isOnText) {
    d->isOnText = std::move(isOnText);
}

QPointF CDRWebViewContainer::documentPoint(QPointF viewportPoint, std::size_t& page) const {
    const QPointF viewPoint = d->visibleOrigin() + viewportPoint / d->magnification;
    return d->unturned(viewPoint, page);
}

void CDRWebViewContainer::showDocumentRect(const Rect& documentRect) {
    if (!d->drawing)
        return;
    const Rect rect = d->toView(documentRect);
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
        const Rect frame = d->places[i];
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
        const double distance = distanceToRect(d->places[i], middle);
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
    const Rect frame = d->places[index];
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

QPointF CDRWebViewContainer::pageOffset() const {
    if (!d->drawing || d->places.empty())
        return {};
    const Rect& place = d->places[std::min(currentPage(), d->places.size() - 1)];
    return d->visibleOrigin() - QPointF(place.x, place.y);
}

void CDRWebViewContainer::showPageOffset(std::size_t index, QPointF offset) {
    if (!d->drawing || index >= d->places.size())
        return;
    goToPage(index);
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return;
    const Rect& place = d->places[index];
    // Never further than the page itself: a place from another zoom or window size stays on its page.
    const double x = std::clamp(offset.x(), -place.width, place.width);
    const double y = std::clamp(offset.y(), -place.height, place.height);
    d->scrollDocumentPointTo({place.x + x, place.y + y}, {0, 0});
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
    // A selection being dragged follows the text moving under the pointer.
    if (d->selecting)
        d->dragSelection(d->selectionPoint, false);
}

void CDRWebViewContainer::mousePressEvent(QMouseEvent* event) {
    // Every press starts a pan, or while selecting text a selection: nothing inside the drawing takes clicks.
    event->accept();
    if (!d->drawing || event->button() != Qt::LeftButton)
        return;
    if (d->selectingText) {
        d->selecting = true;
        d->dragSelection(event->position(), true);
        viewport()->setCursor(Qt::IBeamCursor);
        return;
    }
    d->panning = true;
    d->startPoint = event->position();
    d->startOrigin = d->visibleOrigin();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void CDRWebViewContainer::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (d->selecting) {
        d->dragSelection(event->position(), false);
        if (!viewport()->rect().contains(event->position().toPoint()) && !d->autoScroll.isActive())
            d->autoScroll.start();
        return;
    }
    if (!d->panning) {
        if (d->selectingText)
            d->updateCursor(event->position());
        return;
    }
    const QPointF origin = panOrigin(d->startOrigin, d->startPoint, event->position(), d->magnification);
    d->scrollDocumentPointTo(origin, {0, 0});
}

void CDRWebViewContainer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (d->selecting) {
        d->dragSelection(event->position(), false);
        d->selecting = false;
        d->autoScroll.stop();
        d->updateCursor(event->position());
        return;
    }
    if (!d->panning)
        return;
    d->panning = false;
    viewport()->setCursor(Qt::OpenHandCursor);
}

void CDRWebViewContainer::contextMenuEvent(QContextMenuEvent* event) {
    // No menu on the drawing: it is a picture, not a web page.
    event->accept();
}

} // namespace pictavo::viewer
