/*
 * Flattens an RGBA picture with transparency onto an opaque white image.
 */
#include "viewer/PreviewImage.h"

#include <QPainter>

namespace pictavo::viewer {

QImage previewImage(const RgbaImage& picture) {
    if (!picture.isWhole())
        return {};
    // Only borrows the picture's bytes; the returned image has its own buffer and can outlive
    // them.
    const QImage straight(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                          QImage::Format_RGBA8888);
    QImage onWhite(picture.width, picture.height, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, straight);
    return onWhite;
}

} // namespace pictavo::viewer
