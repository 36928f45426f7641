/*
 * Uses the same colour order as the bottom bar; the angle of -90 degrees is what turns the shading
 * over.
 */
#include "controls/PTTopView.h"

#include "controls/AngledGradient.h"

#include <QPainter>

namespace pictavo::controls {

PTTopView::PTTopView(QWidget* parent) : QWidget(parent) {}

void PTTopView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    AngledGradient::fill(painter, QRectF(rect()), QColor(22, 22, 22), QColor(43, 43, 43), -90.0);
}

} // namespace pictavo::controls
