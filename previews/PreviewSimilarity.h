// How alike two small pictures of the same page look: grey levels on white, compared by structural
// similarity (Wang et al. 2004: an 11 × 11 Gaussian window of σ 1.5, K1 0.01, K2 0.03, levels 0–255),
// the mean over the picture. Made for the drawing's own page previews (about 256 px) against our pages
// drawn at the same size.
#pragma once

#include "base/RgbaImage.h"

#include <vector>

namespace pictavo {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels; // 0 black … 255 white, row after row

    bool isNull() const { return width <= 0 || height <= 0; }
};

// The picture composited onto white, as luma weighs red, green and blue (Rec. 601).
GreyImage greyOnWhite(const RgbaImage& image);

// 1 for identical pictures, near 0 for unrelated ones; 0 when the sizes differ or either is empty.
double greySsim(const GreyImage& a, const GreyImage& b);

} // namespace pictavo
