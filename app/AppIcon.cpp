// Before any Qt header: GLib uses "signals" as a name, which Qt defines as a keyword.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "app/AppIcon.h"

#include <QFile>

// The icon lives in this static library's resources, which need registering by hand.
static void registerResources() {
    static const bool registered = [] {
        // The macro must expand outside any namespace, hence a global function; the static makes
        // later calls skip it.
        Q_INIT_RESOURCE(pictavo_app);
        return true;
    }();
    (void)registered;
}

namespace pictavo::app {

QImage AppIcon::image(int size) {
    registerResources();
    QFile file(QStringLiteral(":/pictavo/icon.svg"));
    if (size <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray svg = file.readAll();
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.constData()), svg.size(), &error);
    if (!handle) {
        g_clear_error(&error);
        return {};
    }
    // Premultiplied ARGB32 is the pixel layout cairo uses for CAIRO_FORMAT_ARGB32, so cairo paints
    // straight into the image's memory without a copy.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The surface borrows the image's buffer and stride, so it is destroyed before the image is
    // returned.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, size, size, static_cast<int>(image.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    // The drawing is scaled to fit this viewport, so one SVG serves the different sizes.
    const RsvgRectangle viewport{0, 0, double(size), double(size)};
    const bool painted = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    g_clear_error(&error);
    return painted ? image : QImage();
}

QIcon AppIcon::icon() {
    QIcon icon;
    // A size that fails to paint is left out; if all fail, the icon stays null.
    for (int size : {16, 32, 48, 64, 128, 256})
        if (const QImage painted = image(size); !painted.isNull())
            icon.addPixmap(QPixmap::fromImage(painted));
    return icon;
}

} // namespace pictavo::app
