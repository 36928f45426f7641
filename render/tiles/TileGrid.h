// How the document view is cut into tiles at a scale: fixed squares of device pixels, counted from the
// view's top-left corner, so that a tile is the same wherever the window is scrolled.
#pragma once

#include "base/Rect.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace pictavo::render {

// One tile: the scale (device pixels per document unit) it is painted at and its place in that scale's grid.
struct TileKey {
    double scale = 1;
    int column = 0;
    int row = 0;

    friend bool operator==(const TileKey&, const TileKey&) = default;
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& key) const {
        std::size_t h = std::hash<double>()(key.scale);
        h ^= std::hash<int>()(key.column) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<int>()(key.row) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

// A rectangle of device pixels of the whole view at one scale.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class TileGrid {
  public:
    // 512 pixels a side: librsvg walks a whole page for every tile it paints, so larger tiles mean fewer
    // walks, while one tile (1 MB) still arrives quickly.
    static constexpr int kTileSize = 512;

    TileGrid() = default;
    TileGrid(double documentWidth, double documentHeight, int tileSize = kTileSize);

    int tileSize() const { return m_tileSize; }
    double documentWidth() const { return m_width; }
    double documentHeight() const { return m_height; }

    // The view's size in device pixels at scale, rounded up as the painter rounds it.
    int pixelWidth(double scale) const;
    int pixelHeight(double scale) const;
    int columns(double scale) const;
    int rows(double scale) const;

    // The tile's pixels: a full square, or less in the last column and row.
    PixelRect tilePixels(const TileKey& key) const;
    // The same area in document units; what to hand to the painter with the key's scale.
    Rect tileRect(const TileKey& key) const;

    // The tiles at scale that cover documentRect (clipped to the view), the one nearest its centre first.
    std::vector<TileKey> tilesCovering(const Rect& documentRect, double scale) const;

  private:
    double m_width = 0;
    double m_height = 0;
    int m_tileSize = kTileSize;
};

} // namespace pictavo::render
