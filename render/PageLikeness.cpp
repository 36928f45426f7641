/*
 * Scores how closely our own painting of a page matches the preview stored for it.
 * compareWithPreviews() picks the previews that can be compared, has pageInGrey() paint the same
 * page at the preview's pixel size, and passes both grey images to greySsim(). A page that cannot
 * be painted is logged and left out, so one failure does not stop the rest.
 */
#include "PageLikeness.h"

#include "CancelToken.h"
#include "Drawing.h"
#include "Log.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace pictavo::render {

// Paints on white, repacks cairo's pixels as RGBA and converts those to grey. A null image means
// failure, with the reason in error.
GreyImage pageInGrey(const Drawing& drawing, std::size_t index, int width, int height, std::string& error) {
    const Rect box = index < drawing.pageCount() ? drawing.pageContentBox(index) : Rect{};
    if (box.isEmpty()) {
        error = "page " + std::to_string(index + 1) + " shows nothing";
        return {};
    }
    if (width <= 0 || height <= 0 || width > StoredPreviews::kMostSide ||
        height > StoredPreviews::kMostSide) {
        error = "no picture of that size";
        return {};
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The two factors are independent, so the page is stretched to fill the picture: a box of 200
    // by 100 drawn into 100 by 100 is scaled by 0.5 across and 1 down.
    cairo_scale(cr, width / box.width, height / box.height);
    const bool painted =
        drawing.withView([&](const DocumentView& view) { return view.paintPage(cr, index, error); });
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    GreyImage grey;
    // Cairo keeps the first error in the surface and ignores later drawing on it, so this one test
    // also covers a surface that could not be created.
    if (painted && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Opaque on white, so premultiplied and straight are the same bytes.
        RgbaImage rgba{width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel;
                // ARGB32 is a 32-bit word in the machine's byte order, so reading it whole makes
                // the shifts below right on any machine: 0xFF102030 gives red 16, green 32, blue
                // 48.
                std::memcpy(&pixel, row + 4 * x, 4);
                std::uint8_t* out = &rgba.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                out[0] = static_cast<std::uint8_t>(pixel >> 16);
                out[1] = static_cast<std::uint8_t>(pixel >> 8);
                out[2] = static_cast<std::uint8_t>(pixel);
                out[3] = 255;
            }
        }
        grey = greyOnWhite(rgba);
    } else if (painted) {
        error = cairo_status_to_string(cairo_surface_status(surface));
    }
    cairo_surface_destroy(surface);
    return grey;
}

std::vector<PageLikeness> compareWithPreviews(const Drawing& drawing,
                                              const std::map<int, StoredPreview>& previews,
                                              const CancelToken* cancel) {
    std::vector<PageLikeness> likeness;
    for (const auto& [page, preview] : previews) {
        // Cancelling returns the scores gathered so far, not an empty list.
        if (cancel && cancel->cancelled())
            break;
        // Preview keys count pages from 1. Testing for less than 1 first keeps the cast from
        // turning a negative key into a huge page number.
        if (page < 1 || static_cast<std::size_t>(page) > drawing.pageCount() ||
            preview.problem != PreviewProblem::None || preview.framing != PreviewFraming::Page ||
            !preview.image.isWhole())
            continue;
        const std::size_t index = static_cast<std::size_t>(page) - 1;
        std::string error;
        // Painted at the preview's own size, so that both images compared below have the same
        // dimensions.
        const GreyImage ours = pageInGrey(drawing, index, preview.image.width, preview.image.height, error);
        if (ours.isNull()) {
            logLine("page %d could not be compared with its preview: %s", page, error.c_str());
            continue;
        }
        // The index counts from 0 and travels with the score, because skipped pages make positions
        // in this list differ from page numbers.
        likeness.push_back({index, greySsim(greyOnWhite(preview.image), ours)});
    }
    return likeness;
}

} // namespace pictavo::render
