/*
 * Paints the widget's whole rectangle through AngledGradient; the angle of 180 degrees is what
 * puts the first colour passed at the right.
 */
#include "controls/InTopView.h"

#include "controls/AngledGradient.h"

#include <QPainter>

namespace pictavo::controls {

InTopView::InTopView(QWidget* parent) : QWidget(parent) {}

void InTopView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    AngledGradient::fill(painter, QRectF(rect()), QColor::fromRgbF(0.09, 0.55, 0.9, 1.0),
                         QColor::fromRgbF(0.05, 0.25, 0.6, 1.0), 180.0);
}

} // namespace pictavo::controls
