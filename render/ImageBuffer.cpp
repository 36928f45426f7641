/*
 * Copies a 32-bit ARGB buffer into closely packed RGBA bytes, with 255 for each alpha.
 */
#include "render/ImageBuffer.h"

#include <cstring>

namespace pictavo::render {

RgbaImage opaqueRgbaOf(const ImageBuffer& buffer) {
    RgbaImage image;
    image.width = buffer.width;
    image.height = buffer.height;
    image.pixels.reserve(static_cast<std::size_t>(buffer.width) * buffer.height * 4);
    for (int y = 0; y < buffer.height; ++y) {
        // Rows start stride bytes apart, which may be more than four times the width; the padding
        // is left out.
        const std::uint8_t* row = buffer.pixels.data() + static_cast<std::size_t>(y) * buffer.stride;
        for (int x = 0; x < buffer.width; ++x) {
            std::uint32_t p;
            // Read as a native integer, so the shifts find the same channels on either byte order.
            std::memcpy(&p, row + 4 * x, 4);
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), 255});
        }
    }
    return image;
}

} // namespace pictavo::render
