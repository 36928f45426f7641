// Windows bitmaps (BMP): what libcdr hands over for placed images and what ZIP drawings store as page
// previews. A few dozen lines instead of an image library in a process that reads untrusted files.
#pragma once

#include "base/RgbaImage.h"

#include <cstddef>
#include <string>

namespace pictavo {

class BmpDecoder {
  public:
    // Largest side and pixel count taken: what cairo can paint, and a bound on the memory one image costs.
    static constexpr int kMaxSide = 32767;
    static constexpr std::size_t kMaxPixels = std::size_t(64) << 20;

    // The image, or a null one with a message. Reads uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits
    // per pixel (with BI_BITFIELDS masks for 16 and 32), bottom-up or top-down. Run-length compressed
    // bitmaps are refused. 32-bit pixels are opaque unless a mask gives alpha.
    static RgbaImage decode(const unsigned char* bytes, std::size_t size, std::string& error);
};

} // namespace pictavo
