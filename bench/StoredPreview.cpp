/*
 * Produces grey levels on white from a cairo surface or from the preview stored in a drawing. A
 * surface's pixels are converted here, while a preview is read through StoredPreviews and its
 * picture handed to greyOnWhite. Refused input gives a default GreyImage on both routes; the
 * preview route also sets a reason.
 */
#include "bench/StoredPreview.h"

#include "previews/StoredPreviews.h"

#include <cairo.h>
#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>
#include <memory>

namespace pictavo::bench {

namespace {

constexpr int kMaxSide = 4096;

} // namespace

// Premultiplied ARGB composited onto white, then luma as Rec. 601 weighs it.
GreyImage greyImageOf(cairo_surface_t* surface) {
    GreyImage grey;
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Cairo reports width 0 for a surface that isn't an image, so that ends here too.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return grey;
    cairo_surface_t* argb = surface;
    // Other formats are copied to ARGB32, the one layout the loop below reads.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
    }
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    grey.width = width;
    grey.height = height;
    grey.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const float a = static_cast<float>(p >> 24);
            // Colour is already multiplied by alpha, so adding white's share is enough: black at
            // alpha 128 gives 0 + 127 = 127.
            const float r = static_cast<float>((p >> 16) & 0xff) + (255 - a);
            const float g = static_cast<float>((p >> 8) & 0xff) + (255 - a);
            const float b = static_cast<float>(p & 0xff) + (255 - a);
            grey.pixels[static_cast<std::size_t>(y) * width + x] = 0.299f * r + 0.587f * g + 0.114f * b;
        }
    }
    // Frees the copy alone; the caller keeps its surface.
    if (argb != surface)
        cairo_surface_destroy(argb);
    return grey;
}

GreyImage readStoredPreview(const std::string& path, int page, std::string& reason) {
    librevenge::RVNGFileStream file(path.c_str());
    const StoredPreview preview = StoredPreviews(file).page(page);
    if (preview.problem != PreviewProblem::None || preview.framing != PreviewFraming::Page) {
        reason = preview.problem == PreviewProblem::None ? "not a page-area preview" : preview.reason;
        return {};
    }
    return greyOnWhite(preview.image);
}

} // namespace pictavo::bench
