#include "controls/PTMainView.h"

#include <QPainter>

namespace pictavo::controls {

PTMainView::PTMainView(QWidget* parent) : QWidget(parent) {}

void PTMainView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Our own area only: filling the geometry rectangle instead would leave a strip as wide as the
    // view's offset in its parent unpainted.
    painter.fillRect(QRectF(0, 0, width(), height()), QColor(98, 98, 98));
}

} // namespace pictavo::controls
