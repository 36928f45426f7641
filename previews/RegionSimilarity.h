// How much of a page's content is where the drawing's own picture of it has it: both pictures cut into
// coarse cells, each cell's mean colour and how much of it is inked, compared cell by cell. At that scale
// what the authoring application draws differently without losing anything (small text as grey bars,
// hairlines thickened, a face set a little wider or narrower) moves a cell's colour a little; content that
// is missing (a photograph, a fill, a text set elsewhere) or drawn where the picture has none moves it a
// lot, over a region of neighbouring cells.
#pragma once

#include "base/RgbaImage.h"

#include <cstddef>
#include <vector>

namespace pictavo {

// The least longer side a picture is halved to (a 256 px preview to 128 px: four pixels to a cell).
inline constexpr int kRegionSide = 128;

struct RegionComparison {
    int columns = 0; // the grid of cells
    int rows = 0;
    std::size_t contentCells = 0; // cells inked in either picture
    std::size_t lostCells = 0;    // content cells that differ
    std::size_t largestLost = 0;  // the largest connected region of them
    // 1 when every content cell matches, less the more of the content is lost or misplaced: the share
    // of content cells in regions of differing cells large enough to mean lost content.
    double similarity = 1;
    int cell = 1;           // pixels along a cell's side
    std::vector<char> lost; // per cell, row after row: whether it counts as lost

    std::size_t cellAt(int x, int y) const {
        return static_cast<std::size_t>(y / cell) * static_cast<std::size_t>(columns) + x / cell;
    }
};

// What counts as a difference; the defaults are calibrated on the sample drawings' first pages.
struct RegionThresholds {
    int cellsAcross = 32;     // cells along the pictures' longer side
    double differs = 0.2;     // a cell differs when its colour is further than this (0 … 1) from every
                              // neighbouring cell of the other picture
    double inked = 0.03;      // a cell is content when its colour is this far from white in either
    std::size_t smallest = 3; // regions of fewer differing cells are noise
    int border = 1;           // pixels along the pictures' edges left out of the cells: the frame that some
                              // stored previews draw round the page (its right and bottom edge lines)
};

// The picture halved (each 2 × 2 block averaged onto white; a last odd row or column dropped) as long as
// its half keeps at least most pixels on the longer side: the comparison sees cells of several pixels,
// and our side of it is then drawn at that size, a quarter of the preview's pixels for most previews.
RgbaImage reducedForRegions(const RgbaImage& picture, int most = kRegionSide);

// The two pictures (of the same size; 0 similarity otherwise) compared region by region.
RegionComparison compareRegions(const RgbaImage& ours, const RgbaImage& preview,
                                const RegionThresholds& thresholds = {});

} // namespace pictavo
