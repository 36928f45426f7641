/*
 * Holds one cell at a time and leaves the drawing to it; with no cell set, painting does nothing.
 */
#include "controls/SpinningIndicatorView.h"

#include <QPainter>

namespace pictavo::controls {

SpinningIndicatorView::SpinningIndicatorView(QWidget* parent) : QWidget(parent) {}

SpinningIndicatorView::~SpinningIndicatorView() = default;

void SpinningIndicatorView::setCell(std::unique_ptr<WhiteIntermProgIndicator> cell) {
    // The former cell is destroyed here, so a pointer obtained earlier from cell() must not be
    // used afterwards.
    m_cell = std::move(cell);
    update();
}

void SpinningIndicatorView::paintEvent(QPaintEvent*) {
    if (!m_cell) {
        return;
    }
    QPainter painter(this);
    // Widget coordinates grow downwards.
    m_cell->drawWithFrame(painter, QRectF(rect()), true);
}

} // namespace pictavo::controls
