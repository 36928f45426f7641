/*
 * Scores how much of two pictures' content agrees. compareRegions averages both into the same grid
 * of cells, marks the content cells whose colour has no close match around the same place in the
 * other picture, joins marked cells into connected regions, and takes the regions that are large
 * enough off the score. reducedForRegions shrinks a picture beforehand; the other one must then
 * have that reduced size, since unequal sizes score 0.
 */
#include "previews/RegionSimilarity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pictavo {

namespace {

using Colour = std::array<float, 3>; // red, green, blue on white, 0 … 1

constexpr float kHueWeight = 0.5f;

// Each cell's mean colour, the picture composited onto white, leaving out the pixels within border of
// the picture's edges (a cell there that holds nothing else comes out white).
std::vector<Colour> cellColours(const RgbaImage& image, int cell, int columns, int rows, int border) {
    std::vector<std::array<double, 3>> sums(static_cast<std::size_t>(columns) * rows, {0, 0, 0});
    std::vector<std::size_t> counts(sums.size(), 0);
    const std::uint8_t* p = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y / cell) * columns;
        const bool edgeRow = y < border || y >= image.height - border;
        // p moves on in the loop header, so skipping a border pixel keeps it in step with x.
        for (int x = 0; x < image.width; ++x, p += 4) {
            if (edgeRow || x < border || x >= image.width - border)
                continue;
            const std::size_t at = rowStart + x / cell;
            const double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c)
                sums[at][c] += p[c] * a + 255 * (1 - a);
            ++counts[at];
        }
    }
    std::vector<Colour> colours(sums.size());
    // A cell without counted pixels becomes white, which also avoids dividing by zero.
    for (std::size_t i = 0; i < sums.size(); ++i)
        for (int c = 0; c < 3; ++c)
            colours[i][c] = counts[i] ? static_cast<float>(sums[i][c] / counts[i] / 255) : 1.0f;
    return colours;
}

float lumaOf(const Colour& c) {
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

// How far apart two colours look: lightness in full, hue at a discount, since the authoring application
// mixes its colours from CMYK otherwise than we do (a deep blue comes out a little more violet).
float distance(const Colour& a, const Colour& b) {
    // The larger measure wins: (0, 0, 1) against (0.2, 0, 1) is about 0.06 apart in luma and 0.5 ×
    // 0.2 = 0.1 by channel, so the distance is 0.1, within the default limit of 0.2.
    const float channels = std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
    return std::max(std::fabs(lumaOf(a) - lumaOf(b)), kHueWeight * channels);
}

// Taken from the lowest channel rather than from luma, so that light but saturated colours count
// as content: yellow (1, 1, 0) has a luma of 0.886 but an ink of 1.
float inkOf(const Colour& c) {
    return 1 - std::min({c[0], c[1], c[2]});
}

// How far cell (x, y) of from is from the closest of the cells around it in to (itself included): what
// shifts by less than a cell does not count.
float nearest(const std::vector<Colour>& from, const std::vector<Colour>& to, int x, int y, int columns,
              int rows) {
    const Colour& colour = from[static_cast<std::size_t>(y) * columns + x];
    // The greatest distance there can be, as the channels lie in 0 … 1.
    float best = 1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows)
                continue;
            best = std::min(best, distance(colour, to[static_cast<std::size_t>(ny) * columns + nx]));
        }
    return best;
}

} // namespace

RgbaImage reducedForRegions(const RgbaImage& picture, int most) {
    if (!picture.isWhole())
        return {};
    RgbaImage in = picture;
    // With most at 128, a longer side of 256 is halved to 128, while 255 stays, as its half is
    // 127. A side of 1 ends the halving, which would otherwise make it 0.
    while (std::max(in.width, in.height) / 2 >= most && in.width >= 2 && in.height >= 2) {
        RgbaImage out;
        out.width = in.width / 2;
        out.height = in.height / 2;
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                std::uint8_t* to = &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    unsigned sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const std::uint8_t* p =
                                &in.pixels[(static_cast<std::size_t>(2 * y + dy) * in.width + 2 * x + dx) *
                                           4];
                            // Each pixel goes onto white before the averaging, so a fully
                            // transparent one adds 255 whatever colour it stores. The 127 here and
                            // the 2 below round to the nearest value instead of down.
                            sum += (p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255;
                        }
                    to[c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
                to[3] = 255;
            }
        in = std::move(out);
    }
    return in;
}

RegionComparison compareRegions(const RgbaImage& ours, const RgbaImage& preview,
                                const RegionThresholds& thresholds) {
    RegionComparison result;
    if (!ours.isWhole() || !preview.isWhole() || ours.width != preview.width ||
        ours.height != preview.height) {
        result.similarity = 0;
        return result;
    }
    const int longer = std::max(ours.width, ours.height);
    // A longer side of 128 with 32 cells across gives cells of 4 pixels; below 16 the rounding
    // would give 0, hence the floor of 1. Columns and rows round up, so a width of 90 makes 23
    // columns, the last one 2 pixels wide.
    const int cell = std::max(1, static_cast<int>(std::lround(double(longer) / thresholds.cellsAcross)));
    const int columns = (ours.width + cell - 1) / cell, rows = (ours.height + cell - 1) / cell;
    result.columns = columns;
    result.rows = rows;
    result.cell = cell;
    const std::vector<Colour> a = cellColours(ours, cell, columns, rows, thresholds.border);
    const std::vector<Colour> b = cellColours(preview, cell, columns, rows, thresholds.border);

    const std::size_t count = a.size();
    std::vector<char> differs(count, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * columns + x;
            // Cells that are nearly white in both pictures are left out of the count, so that
            // blank paper does not raise the score.
            if (std::max(inkOf(a[i]), inkOf(b[i])) <= thresholds.inked)
                continue;
            ++result.contentCells;
            // Both directions are needed. Where the preview has one dark cell and ours is white,
            // our cell finds a white neighbour in the preview and matches; looking back from the
            // dark cell finds nothing dark in ours.
            differs[i] = std::max(nearest(a, b, x, y, columns, rows), nearest(b, a, x, y, columns, rows)) >
                         thresholds.differs;
        }

    // Connected regions of differing cells (the eight neighbours touch), walked with a stack of our own.
    std::vector<char> seen(count, 0);
    std::vector<std::size_t> stack, region;
    result.lost.assign(count, 0);
    for (std::size_t start = 0; start < count; ++start) {
        if (!differs[start] || seen[start])
            continue;
        region.clear();
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            region.push_back(i);
            const int x = static_cast<int>(i % columns), y = static_cast<int>(i / columns);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows)
                        continue;
                    const std::size_t j = static_cast<std::size_t>(ny) * columns + nx;
                    if (differs[j] && !seen[j]) {
                        // Marked when pushed, not when popped, so that a cell with several
                        // differing neighbours enters the stack once.
                        seen[j] = 1;
                        stack.push_back(j);
                    }
                }
        }
        // Taken before small regions are dropped: if the largest has 2 cells and smallest is 3,
        // largestLost is 2 while lostCells stays 0.
        result.largestLost = std::max(result.largestLost, region.size());
        if (region.size() < thresholds.smallest)
            continue;
        result.lostCells += region.size();
        for (const std::size_t i : region)
            result.lost[i] = 1;
    }
    // Two blank pages have no content cells and keep the default similarity of 1. Otherwise 20
    // lost cells out of 200 give 0.9.
    if (result.contentCells > 0)
        result.similarity =
            1 - static_cast<double>(result.lostCells) / static_cast<double>(result.contentCells);
    return result;
}

} // namespace pictavo
