// PNG files of painted pixels.
#pragma once

#include "ImageBuffer.h"

#include <string>

namespace pictavo::render {

class PngWriter {
  public:
    // The PNG bytes of image (premultiplied ARGB as the document view paints it; written with its alpha).
    static bool encode(const ImageBuffer& image, std::string& png, std::string& error);

    // The PNG bytes of 8-bit RGB or RGBA rows (not premultiplied), as a decoded bitmap holds them. Written
    // for speed (one cheap filter, fast compression): drawings carry many large bitmaps, and exporting them
    // should cost about what copying them did.
    static bool encodeRows(int width, int height, bool alpha, const unsigned char* pixels, int stride,
                           std::string& png, std::string& error);
};

} // namespace pictavo::render
