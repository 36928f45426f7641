// A bitmap the parser hands over (a placed image or a bitmap fill), decoded for cairo.
#pragma once

#include <librevenge/librevenge.h>

#include <cairo.h>

namespace pictavo::render {

class EmbeddedImage {
  public:
    // The image surface of the binary-data property data of the given MIME type, or null when there is
    // none or it cannot be decoded. BMP (what libcdr makes) with our own decoder, PNG with cairo's; other
    // types are not decoded here.
    static cairo_surface_t* decode(const librevenge::RVNGProperty* mimeType,
                                   const librevenge::RVNGProperty* data);
};

} // namespace pictavo::render
