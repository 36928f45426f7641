/*
 * Gives a widget one text colour in its active, inactive and disabled palette groups, starting
 * from the widget's current palette so that its other colour roles keep their values.
 */
#include "settings/window/TextColourForState.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace pictavo::settings {

void showTextAsOn(QWidget* field, bool on) {
    QPalette palette = field->palette();
    const QColor color =
        on ? QApplication::palette().color(QPalette::Active, QPalette::Text) : QColor(Qt::lightGray);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, color);
    field->setPalette(palette);
}

} // namespace pictavo::settings
