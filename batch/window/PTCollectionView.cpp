/*
 * Sets up a list view that paints no background of its own, takes no selection, focus or drops,
 * and scrolls by pixels.
 */
#include "batch/window/PTCollectionView.h"

namespace pictavo::batch {

PTCollectionView::PTCollectionView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drops go to the drop target around the list.
    setAcceptDrops(false);
    // The viewport is a separate widget with its own drop flag.
    viewport()->setAcceptDrops(false);
}

} // namespace pictavo::batch
