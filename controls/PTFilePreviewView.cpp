/*
 * Paints an antialiased rounded card as large as the widget; the small areas outside the corner
 * curves are left unfilled here.
 */
#include "controls/PTFilePreviewView.h"

#include <QPainter>
#include <QPainterPath>

namespace pictavo::controls {

PTFilePreviewView::PTFilePreviewView(QWidget* parent) : QWidget(parent) {}

void PTFilePreviewView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, width(), height()), 10.0, 10.0);
    painter.fillPath(card, QColor(67, 67, 67));
}

} // namespace pictavo::controls
