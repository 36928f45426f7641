// Structural similarity of two grey pictures of the same size (Wang et al. 2004: an 11 × 11 Gaussian
// window of σ 1.5, K1 0.01, K2 0.03, grey levels 0–255), the mean over the picture: 1 for identical
// pictures, near 0 for unrelated ones.
#pragma once

#include "StoredPreview.h"

namespace pictavo::bench {

double greySsim(const GreyImage& a, const GreyImage& b);

} // namespace pictavo::bench
