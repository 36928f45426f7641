// Temporary stand-in until the tiled view lands.
#include "CDRWebViewContainer.h"
#include "Drawing.h"
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
namespace pictavo::viewer {
struct CDRWebViewContainer::Private {
    std::shared_ptr<const render::Drawing> drawing;
    double m = 1;
};
CDRWebViewContainer::CDRWebViewContainer(QWidget* parent) : QAbstractScrollArea(parent), d(new Private) {}
CDRWebViewContainer::~CDRWebViewContainer() = default;
void CDRWebViewContainer::setDrawing(std::shared_ptr<const render::Drawing> drawing) {
    d->drawing = drawing;
    viewport()->update();
}
const std::shared_ptr<const render::Drawing>& CDRWebViewContainer::drawing() const {
    return d->drawing;
}
double CDRWebViewContainer::magnification() const {
    return d->m;
}
void CDRWebViewContainer::scaleSliderAction(float v) {
    if (!d->drawing)
        return;
    d->m = std::pow(2.0, 2.0 * v);
    emit magnificationChanged(d->m);
    viewport()->update();
}
float CDRWebViewContainer::sliderValueForMagnification(double m) {
    return float(std::log2(m) / 2);
}
double CDRWebViewContainer::magnificationToFitPage(std::size_t) const {
    return 0.5;
}
std::size_t CDRWebViewContainer::currentPage() const {
    return 0;
}
void CDRWebViewContainer::goToPage(std::size_t) {}
QPointF CDRWebViewContainer::panOrigin(QPointF s, QPointF p0, QPointF p, double m) {
    return s - (p - p0) / m;
}
void CDRWebViewContainer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::gray);
    if (!d->drawing)
        return;
    render::ImageBuffer b;
    std::string e;
    d->drawing->renderRegion({0, 0, viewport()->width() / d->m, viewport()->height() / d->m}, d->m, b, e);
    QImage img(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_ARGB32_Premultiplied);
    p.drawImage(0, 0, img);
}
void CDRWebViewContainer::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
}
void CDRWebViewContainer::scrollContentsBy(int, int) {}
void CDRWebViewContainer::mousePressEvent(QMouseEvent*) {}
void CDRWebViewContainer::mouseMoveEvent(QMouseEvent*) {}
void CDRWebViewContainer::mouseReleaseEvent(QMouseEvent*) {}
void CDRWebViewContainer::contextMenuEvent(QContextMenuEvent*) {}
} // namespace pictavo::viewer
