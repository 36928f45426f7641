// PNG pictures from memory with libpng's simplified reader, which checks every chunk's CRC and stops at
// the first error instead of reading past it.
#pragma once

#include "base/RgbaImage.h"

#include <cstddef>
#include <string>

namespace pictavo {

class PngDecoder {
  public:
    // The image, or a null one with a message: bytes that are not a whole PNG, or a picture with more
    // than mostPixels pixels or a side beyond mostSide (refused before its pixels are decoded).
    static RgbaImage decode(const unsigned char* bytes, std::size_t size, int mostSide,
                            std::size_t mostPixels, std::string& error);
};

} // namespace pictavo
