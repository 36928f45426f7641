/*
 * Turns the bytes of an embedded bitmap into a cairo image surface that the caller must destroy.
 * The leading bytes choose the path: BMP data is decoded to RGBA and then copied pixel by pixel
 * into a new surface, while PNG data is streamed into cairo through a read callback. Missing
 * properties, empty data, an unknown signature or a failed decode all end in null, with no error
 * text passed on.
 */
#include "EmbeddedImage.h"

#include "BinaryDataProperty.h"
#include "BmpDecoder.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace pictavo::render {

namespace {

// A cursor over bytes it does not own: bytes moves forward as left shrinks, and their sum stays at
// the end of the data.
struct Reader {
    const unsigned char* bytes;
    std::size_t left;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // cairo expects exactly length bytes, so a request beyond the end fails as a whole instead of
    // being filled in part. Truncated PNG data thus ends as a surface in an error state.
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes, length);
    reader->bytes += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// Premultiplied ARGB32, as cairo keeps it.
cairo_surface_t* surfaceOf(const RgbaImage& image) {
    if (!image.isWhole())
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* in = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        // Rows are located by cairo's stride, which may exceed width * 4, while the input has no
        // gaps between rows.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x, in += 4) {
            const std::uint32_t a = in[3];
            // Multiplies by alpha and rounds to the nearest integer: 200 at alpha 128 gives (25600
            // + 127) / 255 = 100. Alpha 255 leaves the value unchanged and alpha 0 gives 0.
            const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | times(in[0]) << 16 | times(in[1]) << 8 | times(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

cairo_surface_t* EmbeddedImage::decode(const librevenge::RVNGProperty* mimeType,
                                       const librevenge::RVNGProperty* data) {
    if (!mimeType || !data)
        return nullptr;
    // Has to live as long as bytes is read, since bytes may point into it.
    librevenge::RVNGBinaryData holder;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!pictavo::BinaryDataProperty::bytes(*data, holder, bytes, size) || !bytes || size == 0)
        return nullptr;
    // By the bytes rather than the stated type: the first two or eight tell.
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        std::string error;
        return surfaceOf(BmpDecoder::decode(bytes, size, error));
    }
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        Reader reader{bytes, size};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            return surface;
        // On failure cairo still returns a surface object, one that carries the error status, so
        // it is released before null is returned.
        cairo_surface_destroy(surface);
    }
    return nullptr;
}

} // namespace pictavo::render
