// PNG files of decoded bitmaps. Apart from PngWriter, which takes cairo's painted pixels, so that the
// outputs that paint nothing (the SVG document's images) need libpng alone.
#pragma once

#include <string>

namespace pictavo {

class PngRowEncoder {
  public:
    // The PNG bytes of 8-bit RGB or RGBA rows (not premultiplied), as a decoded bitmap holds them. Written
    // for speed (one cheap filter, fast compression): drawings carry many large bitmaps, and exporting them
    // should cost about what copying them did.
    static bool encode(int width, int height, bool alpha, const unsigned char* pixels, int stride,
                       std::string& png, std::string& error);
};

} // namespace pictavo
