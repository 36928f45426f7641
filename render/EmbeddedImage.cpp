#include "EmbeddedImage.h"

#include "BinaryDataProperty.h"
#include "BmpDecoder.h"

#include <cstring>
#include <string>

namespace pictavo::render {

namespace {

struct Reader {
    const unsigned char* bytes;
    std::size_t left;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes, length);
    reader->bytes += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

cairo_surface_t* EmbeddedImage::decode(const librevenge::RVNGProperty* mimeType,
                                       const librevenge::RVNGProperty* data) {
    if (!mimeType || !data)
        return nullptr;
    librevenge::RVNGBinaryData holder;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!pictavo::BinaryDataProperty::bytes(*data, holder, bytes, size) || !bytes || size == 0)
        return nullptr;
    // By the bytes rather than the stated type: the first two or eight tell.
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        std::string error;
        return BmpDecoder::decode(bytes, size, error);
    }
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        Reader reader{bytes, size};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            return surface;
        cairo_surface_destroy(surface);
    }
    return nullptr;
}

} // namespace pictavo::render
