/*
 * Both constructors end in the base class's Defaults constructor, which takes the colours and
 * painted size; painting and hover handling are inherited.
 */
#include "controls/MLCancelButton.h"

namespace pictavo::controls {

MLCancelButton::MLCancelButton(QWidget* parent) : MLCancelButton(QString(), parent) {}

MLCancelButton::MLCancelButton(const QString& title, QWidget* parent)
    : MLHoverButton(Defaults{QColor::fromRgbF(0.7, 0.7, 0.7), Qt::black, QSize(90, 30)}, title, parent) {}

} // namespace pictavo::controls
