#include "viewer/BusyPointer.h"

#include <QApplication>

namespace pictavo::viewer {

// Qt stacks override cursors: each owner restores exactly the one it set.
BusyPointer::BusyPointer() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

BusyPointer::~BusyPointer() {
    QApplication::restoreOverrideCursor();
}

} // namespace pictavo::viewer
