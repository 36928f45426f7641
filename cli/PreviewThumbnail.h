// A thumbnail made from a picture the drawing itself carries, when one is large enough for the size asked
// for: the drawing's own thumbnail (its content, as the authoring application shows the file), else the
// picture of page 1 (the page area, as a rendered thumbnail frames it). Reading and scaling it costs a
// fraction of parsing the drawing.
#pragma once

#include "previews/StoredPreviews.h"
#include "render/ImageBuffer.h"

namespace pictavo::cli {

class PreviewThumbnail {
  public:
    // Whether preview can stand for page 1 at size pixels on its longer side: a page-area picture whose
    // longer side is at least size, or short of it by no more than kTolerance of it. A display picture of
    // the whole drawing fitted into a square never does: it frames the drawing, not the page.
    static bool fits(const StoredPreview& preview, int size);
    // Whether the drawing's own thumbnail (StoredPreviews::thumbnail) is long enough for size, with the
    // same tolerance: it frames the drawing's content as the authoring application shows the file.
    static bool thumbnailFits(const StoredPreview& thumbnail, int size);

    // The picture scaled to size pixels on its longer side, its aspect kept, on white (opaque).
    static render::ImageBuffer scaled(RgbaImage picture, int size);

    // Previews come about 256 px, some a few pixels short (252 × 176 for a 256 thumbnail): enlarging by up
    // to 1/32 moves no edge by more than a fraction of a pixel, which nobody sees at thumbnail sizes.
    static constexpr double kTolerance = 1.0 / 32;
};

} // namespace pictavo::cli
