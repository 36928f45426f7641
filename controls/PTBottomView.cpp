/*
 * Fills the whole widget with a two-grey gradient at 90 degrees, computed from the current size on
 * each paint.
 */
#include "controls/PTBottomView.h"

#include "controls/AngledGradient.h"

#include <QPainter>

namespace pictavo::controls {

PTBottomView::PTBottomView(QWidget* parent) : QWidget(parent) {}

void PTBottomView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    AngledGradient::fill(painter, QRectF(rect()), QColor(22, 22, 22), QColor(43, 43, 43), 90.0);
}

} // namespace pictavo::controls
