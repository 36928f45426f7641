// A small decoded picture in memory: 8-bit red, green, blue and alpha per pixel (alpha not premultiplied),
// row after row with no padding. What the image decoders give and what a worker may hand its parent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictavo {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × height × 4 bytes

    bool isNull() const { return width <= 0 || height <= 0; }
    // Whether the pixels hold exactly width × height pixels: what a receiver checks before reading them.
    bool isWhole() const {
        return !isNull() && pixels.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

} // namespace pictavo
