/*
 * Turns an angle into a line through the rectangle's centre and paints the rectangle along it;
 * fill gets its line from axis, so what axis returns is what is drawn.
 */
#include "controls/AngledGradient.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace pictavo::controls {

QLineF AngledGradient::axis(const QRectF& rect, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    double dx = std::cos(radians);
    double dy = std::sin(radians);
    // Keep the right angles exact so that the axis ends land on the edges, not a hair beyond.
    if (std::abs(dx) < 1e-12) {
        dx = 0.0;
    }
    if (std::abs(dy) < 1e-12) {
        dy = 0.0;
    }
    // Half the rectangle's extent along the direction: 100 x 50 at 45 degrees gives 0.5 * (70.7 +
    // 35.4), about 53, and at 90 degrees 25.
    const double half = 0.5 * (rect.width() * std::abs(dx) + rect.height() * std::abs(dy));
    const QPointF center = rect.center();
    const QPointF offset(dx * half, dy * half);
    return QLineF(center - offset, center + offset);
}

void AngledGradient::fill(QPainter& painter, const QRectF& rect, const QColor& from, const QColor& to,
                          double degrees) {
    const QLineF line = axis(rect, degrees);
    QLinearGradient gradient(line.p1(), line.p2());
    gradient.setColorAt(0.0, from);
    gradient.setColorAt(1.0, to);
    painter.fillRect(rect, gradient);
}

} // namespace pictavo::controls
