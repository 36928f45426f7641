/*
 * Scores how alike two pictures look with the structural similarity index (SSIM). Pictures are
 * first flattened to grey on a white ground; local means, variances and covariance then come from
 * Gaussian blurs, and the score is the average over all pixels. Identical pictures give about 1,
 * and very different ones come near 0 or below.
 */
#include "PreviewSimilarity.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace pictavo {

namespace {

// Five pixels to each side of the centre make a window 11 wide.
constexpr int kRadius = 5;

std::array<float, 2 * kRadius + 1> gaussian() {
    std::array<float, 2 * kRadius + 1> weights{};
    float sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[i + kRadius] = std::exp(-(i * i) / (2 * 1.5f * 1.5f));
    // Scaled to sum to 1, so that blurring leaves an even area as it was.
    for (float& w : weights)
        w /= sum;
    return weights;
}

// Separable Gaussian blur; the window is cut at the edges and renormalised there.
std::vector<float> blur(const std::vector<float>& in, int width, int height) {
    static const auto weights = gaussian();
    std::vector<float> across(in.size()), out(in.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0, norm = 0;
            for (int k = -kRadius; k <= kRadius; ++k) {
                const int xx = x + k;
                if (xx < 0 || xx >= width)
                    continue;
                sum += weights[k + kRadius] * in[static_cast<std::size_t>(y) * width + xx];
                norm += weights[k + kRadius];
            }
            // At x = 0 only the weights for k from 0 to 5 were added; dividing by their sum keeps
            // the edge from darkening.
            across[static_cast<std::size_t>(y) * width + x] = sum / norm;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0, norm = 0;
            for (int k = -kRadius; k <= kRadius; ++k) {
                const int yy = y + k;
                if (yy < 0 || yy >= height)
                    continue;
                sum += weights[k + kRadius] * across[static_cast<std::size_t>(yy) * width + x];
                norm += weights[k + kRadius];
            }
            out[static_cast<std::size_t>(y) * width + x] = sum / norm;
        }
    return out;
}

} // namespace

GreyImage greyOnWhite(const RgbaImage& image) {
    GreyImage grey;
    if (!image.isWhole())
        return grey;
    grey.width = image.width;
    grey.height = image.height;
    grey.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    const std::uint8_t* p = image.pixels.data();
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const float a = p[i + 3] / 255.0f;
        // A fully transparent pixel becomes 255 whatever its colour; black at alpha 128 becomes
        // about 127.
        const auto onWhite = [a](std::uint8_t c) { return c * a + 255 * (1 - a); };
        grey.pixels.push_back(0.299f * onWhite(p[i]) + 0.587f * onWhite(p[i + 1]) +
                              0.114f * onWhite(p[i + 2]));
    }
    return grey;
}

double greySsim(const GreyImage& a, const GreyImage& b) {
    // Pictures that are empty or differ in size are not compared and score 0.
    if (a.isNull() || a.width != b.width || a.height != b.height)
        return 0;
    const std::size_t n = a.pixels.size();
    std::vector<float> aa(n), bb(n), ab(n);
    for (std::size_t i = 0; i < n; ++i) {
        aa[i] = a.pixels[i] * a.pixels[i];
        bb[i] = b.pixels[i] * b.pixels[i];
        ab[i] = a.pixels[i] * b.pixels[i];
    }
    const auto muA = blur(a.pixels, a.width, a.height), muB = blur(b.pixels, a.width, a.height);
    const auto sAA = blur(aa, a.width, a.height), sBB = blur(bb, a.width, a.height),
               sAB = blur(ab, a.width, a.height);
    // About 6.5 and 58.5; they keep the division below stable where both pictures are dark or
    // flat.
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ma = muA[i], mb = muB[i];
        // Variance is the mean of the squares less the square of the mean, and covariance follows
        // the same pattern.
        const double va = sAA[i] - ma * ma, vb = sBB[i] - mb * mb, cov = sAB[i] - ma * mb;
        // For flat black against flat white the second factors cancel and leave 6.5 / 65031.5,
        // about 0.0001.
        total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
    }
    return total / static_cast<double>(n);
}

} // namespace pictavo
