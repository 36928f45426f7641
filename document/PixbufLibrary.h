// gdk-pixbuf, opened on the first bitmap that needs re-encoding rather than linked: gdk-pixbuf brings gio and
// its type system, whose start-up costs a process that converts a drawing without bitmaps more than the
// rest of its libraries together.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

namespace pictavo::document {

struct PixbufLibrary {
    decltype(&gdk_pixbuf_loader_new_with_type) loaderNewWithType;
    decltype(&gdk_pixbuf_loader_write) loaderWrite;
    decltype(&gdk_pixbuf_loader_close) loaderClose;
    decltype(&gdk_pixbuf_loader_get_pixbuf) loaderGetPixbuf;
    decltype(&gdk_pixbuf_get_bits_per_sample) bitsPerSample;
    decltype(&gdk_pixbuf_get_n_channels) channels;
    decltype(&gdk_pixbuf_get_has_alpha) hasAlpha;
    decltype(&gdk_pixbuf_get_width) width;
    decltype(&gdk_pixbuf_get_height) height;
    decltype(&gdk_pixbuf_get_rowstride) rowstride;
    decltype(&gdk_pixbuf_read_pixels) readPixels;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;

    // The library's calls, opened once (thread-safe; never closed); null with a message for people when it
    // cannot be opened.
    static const PixbufLibrary* open(std::string& error);
};

} // namespace pictavo::document
