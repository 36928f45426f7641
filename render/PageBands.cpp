/*
 * Splits a page into horizontal strips so that a large sheet never needs one huge image. The
 * constructor fixes the pixel size and the strip height, count() and band() derive the strips from
 * them by arithmetic alone, and paint() renders one strip into a fresh cairo surface and copies
 * its pixels out. A rejected page or scale leaves the size at 0 by 0, which makes count() 0,
 * band() empty and paint() fail.
 */
#include "render/PageBands.h"

#include "render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pictavo::render {

namespace {
// Device pixels of a length, rounded up but not for floating-point noise.
int pixelLength(double length, double scale) {
    // A product of 3.0000000001 gives 3 pixels, one of 3.01 gives 4. The upper clamp keeps the
    // cast to int defined and leaves room for the sum in count().
    const double pixels = std::ceil(length * scale - 1e-6);
    return static_cast<int>(std::clamp(pixels, 0.0, double(std::numeric_limits<int>::max() / 8)));
}

// Cairo refuses surfaces with a side above this.
constexpr int kMaxSurfaceSide = 32767;
} // namespace

PageBands::PageBands(const Drawing& drawing, std::size_t page, double scale, std::size_t maxBandBytes)
    : m_drawing(drawing), m_page(page), m_scale(scale) {
    // Written as a negation so that a NaN scale is turned away as well.
    if (page >= drawing.pageCount() || !(scale > 0))
        return;
    const Rect box = drawing.pageContentBox(page);
    if (box.isEmpty())
        return;
    m_width = pixelLength(box.width, scale);
    m_height = pixelLength(box.height, scale);
    if (m_width > kMaxSurfaceSide) {
        // Wider than any surface: nothing a printer could take either.
        m_width = m_height = 0;
        return;
    }
    const std::size_t rowBytes = std::size_t(m_width) * 4;
    // A width of 10000 makes rows of 40000 bytes, so the default 33554432 bytes hold 838 rows. A
    // row larger than the limit still gets a band one pixel high.
    m_bandHeight = static_cast<int>(std::clamp<std::size_t>(maxBandBytes / std::max<std::size_t>(rowBytes, 1),
                                                            1, std::size_t(kMaxSurfaceSide)));
    m_bandHeight = std::min(m_bandHeight, std::max(m_height, 1));
}

std::size_t PageBands::count() const {
    if (m_width <= 0 || m_height <= 0)
        return 0;
    // Rounds up: 1000 rows in bands of 300 make 1299 / 300 = 4 bands, the last with 100 rows.
    return static_cast<std::size_t>((m_height + m_bandHeight - 1) / m_bandHeight);
}

PixelRect PageBands::band(std::size_t index) const {
    if (index >= count())
        return {};
    const int y = static_cast<int>(index) * m_bandHeight;
    return {0, y, m_width, std::min(m_bandHeight, m_height - y)};
}

bool PageBands::paint(std::size_t index, ImageBuffer& out, std::string& error) const {
    const PixelRect rect = band(index);
    if (rect.width <= 0 || rect.height <= 0) {
        error = "no band " + std::to_string(index + 1) + " on this page";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rect.width, rect.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make an image of ") + std::to_string(rect.width) + " by " +
                std::to_string(rect.height) +
                " pixels: " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // Paper is white: an opaque band prints without a mask.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The offset is in device pixels, so it has to be applied before the scale; the other way
    // round it would be multiplied by m_scale.
    cairo_translate(cr, -rect.x, -rect.y);
    cairo_scale(cr, m_scale, m_scale);
    const bool ok =
        m_drawing.withView([&](const DocumentView& view) { return view.paintPage(cr, m_page, error); });
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    out.width = rect.width;
    out.height = rect.height;
    out.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The surface owns these bytes, so they are copied before it is destroyed. This happens even
    // if painting failed: only the return value tells whether out is complete.
    out.pixels.assign(data,
                      data + static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(rect.height));
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace pictavo::render
