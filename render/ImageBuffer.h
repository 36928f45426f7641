// Pixels painted by the document view, ready to hand to any toolkit or PNG writer.
#pragma once

#include "base/RgbaImage.h"

#include <cstdint>
#include <vector>

namespace pictavo::render {

// Premultiplied 32-bit ARGB in native byte order, rows of stride bytes: cairo's ARGB32 layout, which
// toolkits read without conversion (Qt calls it Format_ARGB32_Premultiplied).
struct ImageBuffer {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;

    bool isNull() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

// An opaque buffer (painted on white) as straight RGBA: premultiplied and straight are then the same.
RgbaImage opaqueRgbaOf(const ImageBuffer& buffer);

} // namespace pictavo::render
