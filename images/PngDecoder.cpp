/*
 * Turns PNG bytes into RGBA pixels in two libpng steps: the header is read and its size held
 * against the caller's limits, and after that the pixel buffer is allocated and filled. A failure
 * sets error and returns an empty image; success leaves error as it was.
 */
#include "images/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace pictavo {

RgbaImage PngDecoder::decode(const unsigned char* bytes, std::size_t size, int mostSide,
                             std::size_t mostPixels, std::string& error) {
    if (size < 8 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0) {
        error = "not a PNG image";
        return {};
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        error = std::string("unreadable PNG image: ") + png.message;
        png_image_free(&png);
        return {};
    }
    // The width is widened before multiplying: in 32 bits, 65536 × 65536 would wrap to 0 and pass.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(mostSide) ||
        png.height > static_cast<png_uint_32>(mostSide) ||
        static_cast<std::size_t>(png.width) * png.height > mostPixels) {
        error = "PNG image of " + std::to_string(png.width) + " × " + std::to_string(png.height) +
                " pixels is too large";
        png_image_free(&png);
        return {};
    }
    // Set before PNG_IMAGE_SIZE, which works the buffer size out from it: 4 bytes a pixel, so 10 ×
    // 10 needs 400.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = std::string("unreadable PNG image: ") + png.message;
        png_image_free(&png);
        return {};
    }
    png_image_free(&png);
    return image;
}

} // namespace pictavo
