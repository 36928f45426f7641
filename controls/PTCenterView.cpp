/*
 * Fills the widget with one opaque grey, starting at (0, 0) because the painter works in the
 * widget's own coordinates.
 */
#include "controls/PTCenterView.h"

#include <QPainter>

namespace pictavo::controls {

PTCenterView::PTCenterView(QWidget* parent) : QWidget(parent) {}

void PTCenterView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), height()), QColor::fromRgbF(0.12, 0.12, 0.12, 1.0));
}

} // namespace pictavo::controls
