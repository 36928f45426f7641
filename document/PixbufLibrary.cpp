/*
 * Loads gdk-pixbuf on the first call to open and fills one process-wide table of its functions,
 * which callers then share.
 */
#include "document/PixbufLibrary.h"

#include "base/OpenedLibrary.h"

#include <mutex>

namespace pictavo::document {

const PixbufLibrary* PixbufLibrary::open(std::string& error) {
    static PixbufLibrary library;
    static const PixbufLibrary* opened = nullptr;
    static std::string openError;
    static std::once_flag once;
    // Runs once, whatever the outcome: a failure is remembered, and later calls report the same
    // message without trying again. Threads that arrive meanwhile wait until the table is
    // complete.
    std::call_once(once, [] {
        OpenedLibrary pixbufs;
        if (!pixbufs.open("libgdk_pixbuf-2.0.so.0", openError))
            return;
        PixbufLibrary& l = library;
        // The table is published only when every name was found. The chain stops at the first
        // missing one and leaves opened null, so no caller gets a partly filled table.
        if (pixbufs.find("gdk_pixbuf_loader_new_with_type", l.loaderNewWithType) &&
            pixbufs.find("gdk_pixbuf_loader_write", l.loaderWrite) &&
            pixbufs.find("gdk_pixbuf_loader_close", l.loaderClose) &&
            pixbufs.find("gdk_pixbuf_loader_get_pixbuf", l.loaderGetPixbuf) &&
            pixbufs.find("gdk_pixbuf_get_bits_per_sample", l.bitsPerSample) &&
            pixbufs.find("gdk_pixbuf_get_n_channels", l.channels) &&
            pixbufs.find("gdk_pixbuf_get_has_alpha", l.hasAlpha) &&
            pixbufs.find("gdk_pixbuf_get_width", l.width) &&
            pixbufs.find("gdk_pixbuf_get_height", l.height) &&
            pixbufs.find("gdk_pixbuf_get_rowstride", l.rowstride) &&
            pixbufs.find("gdk_pixbuf_read_pixels", l.readPixels) &&
            pixbufs.find("g_object_unref", l.objectUnref) && pixbufs.find("g_error_free", l.errorFree))
            opened = &library;
        else
            openError = "this gdk-pixbuf lacks a call Pictavo needs";
    });
    if (!opened)
        error = openError;
    return opened;
}

} // namespace pictavo::document
