// The column of page thumbnails beside a drawing's view: one scale for every page (so that pages keep
// their sizes relative to one another), a cell per page with its number under the picture, which pages a
// scroll position shows, where a click lands and the order to paint them in: the ones in sight first, then
// outward from them. Lengths in logical pixels of the column; toolkit-free.
#pragma once

#include "base/Rect.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pictavo::render {

class ThumbnailStrip {
  public:
    // The box the largest page fits in (no taller than the tallest page comes out), the room for its number
    // under it and the space around a cell.
    static constexpr double kBoxWidth = 128;
    static constexpr double kBoxHeight = 160;
    static constexpr double kLabelHeight = 20;
    static constexpr double kPadding = 8;
    // A page smaller than this many pixels either way on a thumbnail is still shown this large at least.
    static constexpr double kMinimumSide = 4;

    ThumbnailStrip() = default;
    // The pages' frames in document units (their sizes are what counts).
    explicit ThumbnailStrip(std::vector<Rect> frames);

    std::size_t pageCount() const { return m_frames.size(); }
    // Logical pixels per document unit on every thumbnail.
    double scale() const { return m_scale; }
    double width() const { return kBoxWidth + 2 * kPadding; }
    double height() const;

    // A page's cell (picture box and number) and, inside it, where the page's picture goes: centred across,
    // at the bottom of the box, so that the numbers line up; the whole box for a page that paints nothing.
    Rect cell(std::size_t index) const;
    Rect picture(std::size_t index) const;
    // The page whose cell holds the point, none below the last.
    std::optional<std::size_t> pageAt(double x, double y) const;

    // The pages whose cells meet the band [top, top + height), as first and one past the last.
    struct Range {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    Range pagesIn(double top, double height) const;
    // Every page once: the ones in the band top to bottom, then alternately the next one after and the
    // next one before them.
    std::vector<std::size_t> paintOrder(double top, double height) const;
    // The top of the band that brings page index's cell wholly into sight with the least move (top itself
    // when it is there already), within [0, height() - bandHeight].
    double topShowing(std::size_t index, double top, double bandHeight) const;

  private:
    double cellHeight() const { return m_boxHeight + kLabelHeight + 2 * kPadding; }

    std::vector<Rect> m_frames;
    double m_scale = 1;
    double m_boxHeight = kBoxHeight;
};

} // namespace pictavo::render
