// PNG files of painted pixels.
#pragma once

#include "render/ImageBuffer.h"

#include <string>

namespace pictavo::render {

class PngWriter {
  public:
    // The PNG bytes of image (premultiplied ARGB as the document view paints it; written with its alpha).
    static bool encode(const ImageBuffer& image, std::string& png, std::string& error);
};

} // namespace pictavo::render
