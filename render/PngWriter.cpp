/*
 * Encodes an image in memory as PNG through cairo, which hands over the bytes piece by piece to a
 * callback that appends them to the caller's string.
 */
#include "render/PngWriter.h"

#include <cairo.h>

namespace pictavo::render {

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool PngWriter::encode(const ImageBuffer& image, std::string& png, std::string& error) {
    // cairo trusts the stride and height it is given: with a stride of 40 and a height of 5 it
    // reads 200 bytes, so a shorter buffer is refused first.
    if (image.isNull() || image.pixels.size() < static_cast<std::size_t>(image.stride) *
                                                    static_cast<std::size_t>(image.height)) {
        error = "there is no image to write";
        return false;
    }
    // cairo only reads the pixels, although its signature does not say so.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, image.width, image.height, image.stride);
    png.clear();
    // On failure cairo returns a surface in an error state, not null, so the status is asked first
    // and the destroy below fits both cases.
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, appendToString, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make the PNG: ") + cairo_status_to_string(status);
        // Drops the bytes that arrived before the failure.
        png.clear();
        return false;
    }
    return true;
}

} // namespace pictavo::render
