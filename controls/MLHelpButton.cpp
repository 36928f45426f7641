#include "controls/MLHelpButton.h"

#include <QPainter>

namespace pictavo::controls {

MLHelpButton::MLHelpButton(QWidget* parent)
    : MLHoverButton(Defaults{QColor::fromRgbF(0.7, 0.7, 0.7), Qt::white, QSize(40, 40)}, QString(), parent) {}

QPainterPath MLHelpButton::questionMarkHook() {
    // Every control point stays inside the mark's box, so the outline's extent is exactly that of its
    // on-curve points: the top, right edge and left end below.
    QPainterPath hook;
    hook.moveTo(15.57, 12.66);
    // Over the top and down the right side.
    hook.cubicTo(16.25, 12.31, 17.70, 11.08, 19.45, 11.08);
    hook.cubicTo(22.65, 11.08, 24.79, 13.00, 24.79, 15.45);
    hook.cubicTo(24.79, 17.55, 23.50, 18.55, 21.95, 19.50);
    hook.cubicTo(20.90, 20.15, 20.33, 20.75, 20.33, 22.00);
    // The stem's right side and foot.
    hook.lineTo(20.33, 24.43);
    hook.lineTo(18.20, 24.43);
    // Back up the stem into the inside of the hook.
    hook.cubicTo(18.20, 20.20, 18.90, 19.20, 20.50, 18.10);
    hook.cubicTo(21.80, 17.20, 22.50, 16.50, 22.50, 15.40);
    hook.cubicTo(22.50, 13.90, 21.20, 13.10, 19.45, 13.10);
    hook.cubicTo(18.00, 13.10, 17.10, 13.70, 16.70, 14.60);
    // Round the hook's left end and return to the start.
    hook.cubicTo(16.40, 15.40, 14.11, 15.50, 14.11, 14.30);
    hook.cubicTo(14.11, 13.50, 14.90, 13.00, 15.57, 12.66);
    hook.closeSubpath();
    return hook;
}

QRectF MLHelpButton::questionMarkDot() {
    return QRectF(QPointF(18.15, 26.42), QPointF(20.53, 28.92));
}

QPainterPath MLHelpButton::questionMark() {
    QPainterPath mark = questionMarkHook();
    mark.addRect(questionMarkDot());
    mark.setFillRule(Qt::OddEvenFill);
    return mark;
}

void MLHelpButton::drawShape(QPainter& painter, const QColor& fill) {
    QPainterPath circle;
    circle.addRoundedRect(QRectF(0, 0, 40, 40), 20.0, 20.0);
    painter.fillPath(circle, fill);
    painter.fillPath(questionMark(), QColor::fromRgbF(0, 0, 0, 1));
}

} // namespace pictavo::controls
