// What a widget paints, as an image of its own size, for the controls' tests to look at.
#pragma once

#include <QImage>
#include <QWidget>

namespace controls_test {

// Renders the widget alone onto a transparent image, so that what it leaves unpainted stays clear.
inline QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace controls_test
