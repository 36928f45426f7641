#include "controls/VerticalCenterCell.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace pictavo::controls {

namespace {

const QColor kOutline = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
constexpr double kCornerRadius = 3.0;

} // namespace

VerticalCenterCell::VerticalCenterCell(QWidget* parent) : QLineEdit(parent) {
    // The box is ours: no style frame, and a clear base so the style's panel does not paint over it.
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

QRectF VerticalCenterCell::drawingRectForBounds(const QRectF& baseRect, double textHeight) {
    QRectF r = baseRect;
    const float d = static_cast<float>(r.height()) - static_cast<float>(textHeight);
    if (d > 0.0f) {
        r.setHeight(static_cast<float>(r.height()) - d);
        r.translate(5.0, std::round(d * 0.5f));
    }
    return r;
}

QRectF VerticalCenterCell::textRect() const {
    return drawingRectForBounds(baseRectForBounds(QRectF(rect())), QFontMetrics(font()).height());
}

QSize VerticalCenterCell::sizeHint() const {
    const QFontMetrics fm(font());
    // The base rect's 1 above and below, the box's 4 and a point of air on each side.
    return {fm.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * (2 + 5), fm.height() + 2 * (1 + 4 + 1)};
}

QSize VerticalCenterCell::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {fm.maxWidth() + 2 * (2 + 5), sizeHint().height()};
}

void VerticalCenterCell::updateTextMargins() {
    // QLineEdit places its text inside the margins, so the same rectangle serves for showing the text
    // and for editing it. The text rectangle sits 5 to the right of the base one; the right margin
    // stays at zero so the caret never leaves the field.
    const QRectF base = baseRectForBounds(QRectF(rect()));
    const QRectF text = textRect();
    setTextMargins(qRound(text.left() - base.left()), qRound(text.top() - base.top()),
                   std::max(0, qRound(base.right() - text.right())),
                   std::max(0, qRound(base.bottom() - text.bottom())));
}

void VerticalCenterCell::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = boxRect(QRectF(rect()));
        QPainterPath path;
        path.addRoundedRect(box, kCornerRadius, kCornerRadius);
        painter.fillPath(path, Qt::white);
        QPen outline(kOutline);
        outline.setWidthF(1.0);
        painter.strokePath(path, outline);
        if (hasFocus()) {
            // Hugs the box from outside, in the system's highlight colour.
            QPainterPath ring;
            ring.addRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), kCornerRadius + 1.5, kCornerRadius + 1.5);
            QColor colour = palette().color(QPalette::Highlight);
            colour.setAlphaF(0.6f);
            QPen ringPen(colour);
            ringPen.setWidthF(2.0);
            painter.strokePath(ring, ringPen);
        }
    }
    QLineEdit::paintEvent(event);
}

void VerticalCenterCell::resizeEvent(QResizeEvent* event) {
    updateTextMargins();
    QLineEdit::resizeEvent(event);
}

void VerticalCenterCell::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateTextMargins();
    }
    QLineEdit::changeEvent(event);
}

} // namespace pictavo::controls
