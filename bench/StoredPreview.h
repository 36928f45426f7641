// The picture of a page that the authoring application stores inside a ZIP drawing (previews/pageN.png
// or metadata/thumbnails/pageN.bmp, about 256 px, the page area only), read through librevenge's
// structured stream as libcdr reads the drawing itself, and decoded onto white as grey levels.
#pragma once

#include "previews/PreviewSimilarity.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pictavo::bench {

using pictavo::GreyImage;

// An image surface composited onto white, as grey levels; null beyond a few thousand pixels a side.
GreyImage greyImageOf(cairo_surface_t* surface);

// Page (1-based) of the drawing at path; null with a reason when the drawing carries none or it cannot be
// decoded. Members larger than a few MiB or pictures beyond a few thousand pixels a side are refused.
GreyImage readStoredPreview(const std::string& path, int page, std::string& reason);

} // namespace pictavo::bench
