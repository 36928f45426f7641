// What a stored image is, told by its first bytes alone: the image store keeps only the kinds a drawing's
// images come as (libcdr hands bitmaps over as BMP and vector pattern fills as SVG text; PNG, JPEG and
// GIF are what other importers and the exports make). Bytes of a worker go through here before they are
// saved, so that nothing else reaches a decoder of the parent.
#pragma once

#include <optional>
#include <string_view>

namespace pictavo {

struct ImageKind {
    const char* mimeType;
    const char* extension; // without the dot
    // The gdk-pixbuf loader that reads it alone; null for SVG, which librsvg reads.
    const char* pixbufLoader;
};

// The kind of a whole image's bytes, or nothing when they are none of the kinds kept or too short to hold
// even the header of theirs.
std::optional<ImageKind> imageKindOf(std::string_view bytes);

} // namespace pictavo
