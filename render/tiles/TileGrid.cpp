/*
 * Converts between document units, device pixels and tile keys at a given scale. The pixel size of
 * the view comes from one rounding rule, and the grid's columns, rows and clipped edge tiles all
 * follow from it. Covering an area means turning it into a clipped pixel range, listing the tiles
 * it meets and sorting them by distance from its centre.
 */
#include "render/tiles/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace pictavo::render {

namespace {

// As Drawing rounds a length at a scale: up, ignoring what is only floating-point noise.
int pixelLength(double length, double scale) {
    if (!(length > 0) || !(scale > 0))
        return 0;
    // In floating point 100 * 1.1 comes out just above 110, and a plain ceil would add a pixel;
    // taking off 1e-6 first gives 110.
    const double pixels = std::ceil(length * scale - 1e-6);
    // Capped while still a double, since casting a value beyond int's range is undefined.
    return static_cast<int>(std::min(pixels, 2147483647.0));
}

} // namespace

TileGrid::TileGrid(double documentWidth, double documentHeight, int tileSize)
    : m_width(std::max(0.0, documentWidth)), m_height(std::max(0.0, documentHeight)),
      m_tileSize(std::max(1, tileSize)) {}

int TileGrid::pixelWidth(double scale) const {
    return pixelLength(m_width, scale);
}
int TileGrid::pixelHeight(double scale) const {
    return pixelLength(m_height, scale);
}
int TileGrid::columns(double scale) const {
    return (pixelWidth(scale) + m_tileSize - 1) / m_tileSize;
}
int TileGrid::rows(double scale) const {
    return (pixelHeight(scale) + m_tileSize - 1) / m_tileSize;
}

PixelRect TileGrid::tilePixels(const TileKey& key) const {
    PixelRect r;
    r.x = key.column * m_tileSize;
    r.y = key.row * m_tileSize;
    // In a view 1300 pixels wide with 512-pixel tiles, column 2 starts at 1024 and is 276 wide. A
    // key past the last column gets width 0.
    r.width = std::clamp(pixelWidth(key.scale) - r.x, 0, m_tileSize);
    r.height = std::clamp(pixelHeight(key.scale) - r.y, 0, m_tileSize);
    return r;
}

// Divides by the key's scale, which therefore must not be zero.
Rect TileGrid::tileRect(const TileKey& key) const {
    const PixelRect p = tilePixels(key);
    return {p.x / key.scale, p.y / key.scale, p.width / key.scale, p.height / key.scale};
}

std::vector<TileKey> TileGrid::tilesCovering(const Rect& documentRect, double scale) const {
    std::vector<TileKey> keys;
    if (!(scale > 0) || documentRect.isEmpty())
        return keys;
    const int width = pixelWidth(scale);
    const int height = pixelHeight(scale);
    const double left = std::floor(documentRect.x * scale);
    const double top = std::floor(documentRect.y * scale);
    // The same tolerance as in pixelLength, so that an edge lying on a tile boundary does not pull
    // in the next tile through rounding noise.
    const double right = std::ceil((documentRect.x + documentRect.width) * scale - 1e-6);
    const double bottom = std::ceil((documentRect.y + documentRect.height) * scale - 1e-6);
    const int x0 = static_cast<int>(std::clamp(left, 0.0, double(width)));
    const int y0 = static_cast<int>(std::clamp(top, 0.0, double(height)));
    const int x1 = static_cast<int>(std::clamp(right, 0.0, double(width)));
    const int y1 = static_cast<int>(std::clamp(bottom, 0.0, double(height)));
    if (x1 <= x0 || y1 <= y0)
        return keys;
    // x1 is one past the last pixel, hence the minus one: pixels 0 to 512 need only column 0, as
    // 511 / 512 is 0.
    const int c0 = x0 / m_tileSize, c1 = (x1 - 1) / m_tileSize;
    const int r0 = y0 / m_tileSize, r1 = (y1 - 1) / m_tileSize;
    keys.reserve(static_cast<std::size_t>(c1 - c0 + 1) * static_cast<std::size_t>(r1 - r0 + 1));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            keys.push_back({scale, c, r});

    // Equally distant tiles keep row order (stable sort), so the order is the same on every run.
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    // Measures from the centre of a full square, even for tiles cut short at the view's edge.
    auto distance = [&](const TileKey& k) {
        const double dx = (k.column + 0.5) * m_tileSize - cx;
        const double dy = (k.row + 0.5) * m_tileSize - cy;
        return dx * dx + dy * dy;
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const TileKey& a, const TileKey& b) { return distance(a) < distance(b); });
    return keys;
}

} // namespace pictavo::render
