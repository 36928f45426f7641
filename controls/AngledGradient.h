// Two-colour linear gradients drawn at an angle across a rectangle, as the panel backgrounds use them:
// the angle counts in degrees from +x towards +y of the widget's own coordinates (y grows
// downwards, so 90 runs from the top edge to the bottom edge and 180 from the right edge to the left).
#pragma once

#include <QColor>
#include <QLineF>
#include <QRectF>

class QPainter;

namespace pictavo::controls {

class AngledGradient {
  public:
    // The gradient's axis: it runs through the rectangle's centre in the angle's direction, and its
    // ends are where the two corners furthest along and against that direction project onto it. So the
    // whole rectangle is covered, the starting colour touches the first corner or edge and the ending
    // colour the opposite one; at 0, 90, 180 and 270 degrees the ends lie on the rectangle's edges.
    static QLineF axis(const QRectF& rect, double degrees);

    // Fills the rectangle with the gradient from `from` (at the axis start) to `to` (at its end).
    static void fill(QPainter& painter, const QRectF& rect, const QColor& from, const QColor& to,
                     double degrees);
};

} // namespace pictavo::controls
