// The application's icon, drawn from the SVG we ship (Qt reads no SVG without an extra module, so
// librsvg paints it).
#pragma once

#include <QIcon>
#include <QImage>

namespace pictavo::app {

class AppIcon {
  public:
    // The icon painted at size x size; a null image when it cannot be painted.
    static QImage image(int size);
    // The icon at the sizes window managers ask for.
    static QIcon icon();
};

} // namespace pictavo::app
