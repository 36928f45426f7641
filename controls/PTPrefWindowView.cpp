/*
 * Covers the widget with a single opaque grey at its current width and height, so a resize needs
 * no handling of its own.
 */
#include "controls/PTPrefWindowView.h"

#include <QPainter>

namespace pictavo::controls {

PTPrefWindowView::PTPrefWindowView(QWidget* parent) : QWidget(parent) {}

void PTPrefWindowView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), height()), QColor::fromRgbF(0.885, 0.885, 0.885, 1.0));
}

} // namespace pictavo::controls
