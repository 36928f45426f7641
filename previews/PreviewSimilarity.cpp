#include "previews/PreviewSimilarity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace pictavo {

namespace {

constexpr int kRadius = 5;

std::array<float, 2 * kRadius + 1> gaussian() {
    std::array<float, 2 * kRadius + 1> weights{};
    float sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[i + kRadius] = std::exp(-(i * i) / (2 * 1.5f * 1.5f));
    for (float& w : weights)
        w /= sum;
    return weights;
}

// Separable Gaussian blur of in into out, across holding the first pass; the window is cut at the edges and
// renormalised there. Called five times per comparison: the inner loops run along rows, without branches,
// so that the compiler vectorises them.
void blur(const std::vector<float>& in, std::vector<float>& out, std::vector<float>& across, int width,
          int height) {
    static const auto weights = gaussian();
    const std::size_t w = static_cast<std::size_t>(width);
    across.resize(in.size());
    out.resize(in.size());
    // What the weights inside the picture add up to, for the columns near its edges (1 elsewhere).
    std::vector<float> norms(w, 0.0f);
    for (int x = 0; x < width; ++x)
        for (int k = std::max(-kRadius, -x); k <= std::min(kRadius, width - 1 - x); ++k)
            norms[x] += weights[k + kRadius];
    for (int y = 0; y < height; ++y) {
        const float* __restrict row = in.data() + y * w;
        float* __restrict to = across.data() + y * w;
        std::fill(to, to + w, 0.0f);
        for (int k = -kRadius; k <= kRadius; ++k) {
            const float weight = weights[k + kRadius];
            const int first = std::max(0, -k), end = std::min(width, width - k);
            for (int x = first; x < end; ++x)
                to[x] += weight * row[x + k];
        }
        for (int x = 0; x < std::min(kRadius, width); ++x)
            to[x] /= norms[x];
        for (int x = std::max(kRadius, width - kRadius); x < width; ++x)
            to[x] /= norms[x];
    }
    for (int y = 0; y < height; ++y) {
        float* __restrict to = out.data() + y * w;
        std::fill(to, to + w, 0.0f);
        float norm = 0;
        for (int k = std::max(-kRadius, -y); k <= std::min(kRadius, height - 1 - y); ++k) {
            const float weight = weights[k + kRadius];
            const float* __restrict from = across.data() + (y + k) * w;
            for (std::size_t x = 0; x < w; ++x)
                to[x] += weight * from[x];
            norm += weight;
        }
        if (norm < 0.9999f)
            for (std::size_t x = 0; x < w; ++x)
                to[x] /= norm;
    }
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
        const auto onWhite = [a](std::uint8_t c) { return c * a + 255 * (1 - a); };
        grey.pixels.push_back(0.299f * onWhite(p[i]) + 0.587f * onWhite(p[i + 1]) +
                              0.114f * onWhite(p[i + 2]));
    }
    return grey;
}

double greySsim(const GreyImage& a, const GreyImage& b) {
    if (a.isNull() || a.width != b.width || a.height != b.height)
        return 0;
    const std::size_t n = a.pixels.size();
    // Kept for the next comparison on this thread: the pages of a drawing come one after another, and
    // fresh buffers for each would be cleared and faulted in again.
    thread_local std::vector<float> aa, bb, ab, muA, muB, sAA, sBB, sAB, scratch;
    aa.resize(n);
    bb.resize(n);
    ab.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        aa[i] = a.pixels[i] * a.pixels[i];
        bb[i] = b.pixels[i] * b.pixels[i];
        ab[i] = a.pixels[i] * b.pixels[i];
    }
    blur(a.pixels, muA, scratch, a.width, a.height);
    blur(b.pixels, muB, scratch, a.width, a.height);
    blur(aa, sAA, scratch, a.width, a.height);
    blur(bb, sBB, scratch, a.width, a.height);
    blur(ab, sAB, scratch, a.width, a.height);
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ma = muA[i], mb = muB[i];
        const double va = sAA[i] - ma * ma, vb = sBB[i] - mb * mb, cov = sAB[i] - ma * mb;
        total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
    }
    return total / static_cast<double>(n);
}

} // namespace pictavo
