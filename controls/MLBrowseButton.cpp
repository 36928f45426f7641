#include "controls/MLBrowseButton.h"

#include <QPainter>
#include <QPen>

namespace pictavo::controls {

namespace {

// The classic dark and light grey: a third and two thirds white.
const QColor kDotColor = QColor::fromRgbF(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
const QColor kOutlineColor = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);

// Appends an arc given by angles measured from +x towards +y (downwards on screen). Qt counts its arc
// angles the other way round (towards the top of the screen), hence the negated angles.
void appendArc(QPainterPath& path, const QPointF& center, double radius, double startDegrees,
               double endDegrees) {
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -startDegrees, -(endDegrees - startDegrees));
}

} // namespace

MLBrowseButton::MLBrowseButton(QWidget* parent)
    : MLHoverButton(Defaults{QColor::fromRgbF(0.885, 0.885, 0.885), Qt::black, QSize(32, 32)}, QString(),
                    parent) {}

QPainterPath MLBrowseButton::tabPath() {
    QPainterPath tab;
    tab.moveTo(-1, 0);
    appendArc(tab, QPointF(28, 3), 3, 270, 360);
    appendArc(tab, QPointF(28, 29), 3, 0, 90);
    tab.lineTo(-1, 32);
    tab.closeSubpath();
    return tab;
}

QList<QRectF> MLBrowseButton::dotRects(const QRectF& bounds) {
    // The dots hang from the bottom edge of the bounds, not from the tab.
    const double top = bounds.bottom() - 26.0;
    QList<QRectF> dots;
    for (const double x : {5.0, 13.0, 21.0}) {
        dots.append(QRectF(bounds.left() + x, top, 5.0, 5.0));
    }
    return dots;
}

void MLBrowseButton::drawShape(QPainter& painter, const QColor& fill) {
    const QPainterPath tab = tabPath();
    painter.fillPath(tab, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDotColor);
    for (const QRectF& dot : dotRects(QRectF(rect()))) {
        painter.drawEllipse(dot);
    }
    QPen outline(kOutlineColor);
    outline.setWidthF(1.0);
    painter.strokePath(tab, outline);
}

} // namespace pictavo::controls
