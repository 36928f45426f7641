/*
 * Paints one solid grey over the widget's full area and keeps no state between paints.
 */
#include "controls/PTStatusView.h"

#include <QPainter>

namespace pictavo::controls {

PTStatusView::PTStatusView(QWidget* parent) : QWidget(parent) {}

void PTStatusView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), height()), QColor(67, 67, 67));
}

} // namespace pictavo::controls
