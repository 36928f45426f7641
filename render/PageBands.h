// One drawing page painted in horizontal bands at a printer's resolution: a whole sheet at 600 or 1200 dpi
// is hundreds of megabytes as one image, a band a few dozen.
#pragma once

#include "render/ImageBuffer.h"
#include "render/tiles/TileGrid.h"

#include <cstddef>
#include <string>

namespace pictavo::render {

class Drawing;

class PageBands {
  public:
    static constexpr std::size_t kDefaultBandBytes = std::size_t(32) << 20;

    // The page's shown part (its page rectangle in page framing) at scale device pixels per unit.
    PageBands(const Drawing& drawing, std::size_t page, double scale,
              std::size_t maxBandBytes = kDefaultBandBytes);

    // The whole page in device pixels; 0 by 0 for a page out of range or an empty one.
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t count() const;
    // Band index in the page's device pixels, top to bottom.
    PixelRect band(std::size_t index) const;
    // Paints band index opaque (white where the page paints nothing). Any thread; painting is serialised
    // with the drawing's other painting.
    bool paint(std::size_t index, ImageBuffer& out, std::string& error) const;

  private:
    const Drawing& m_drawing;
    std::size_t m_page;
    double m_scale;
    int m_width = 0;
    int m_height = 0;
    int m_bandHeight = 1;
};

} // namespace pictavo::render
