// Windows bitmaps (BMP) as libcdr hands them over, decoded straight into a cairo image surface: a few
// dozen lines instead of loading an image library into a process that paints one thumbnail.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>

namespace pictavo::render {

class BmpDecoder {
  public:
    // The image as premultiplied ARGB32, or null with a message. Reads uncompressed bitmaps of 1, 4, 8,
    // 16, 24 and 32 bits per pixel (with BI_BITFIELDS masks for 16 and 32), bottom-up or top-down.
    // Run-length compressed bitmaps are refused. 32-bit pixels are opaque unless a mask gives alpha.
    static cairo_surface_t* decode(const unsigned char* bytes, std::size_t size, std::string& error);
};

} // namespace pictavo::render
