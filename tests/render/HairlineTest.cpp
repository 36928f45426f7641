// Outlines thinner than a device pixel: a pixel wide on screen (tiles at any magnification) and in PNG
// exports, their stated width in vector output.
#include "render/Drawing.h"
#include "render/HairlineStyle.h"
#include "render/tiles/TileManager.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace render_test;
using namespace std::chrono_literals;
using pictavo::render::Drawing;
using pictavo::render::HairlineStyle;
using pictavo::render::ImageBuffer;
using pictavo::render::TileManager;

namespace {

// A table rule as the page writer writes it: a 0.2 px horizontal line across a white-filled cell, and a
// vertical line of the default width (no stroke-width at all).
const std::string kRule = "<path d=\" M 0 50 L 400 50 \" style=\"stroke-width: 0.2000; stroke: #000000; "
                          "stroke-dasharray: none; fill: none; \"/>\n";
const std::string kDefaultWidth =
    "<path d=\" M 200 0 L 200 100 \" style=\"stroke: #000000; stroke-dasharray: none; fill: none; \"/>\n";

std::shared_ptr<const Drawing> tableDrawing() {
    std::string error;
    auto drawing = Drawing::fromConvertedData(
        std::make_shared<const std::string>(
            xhtmlDocument({svgPage(rect(0, 0, 400, 100, "fill:#ffffff") + kRule + kDefaultWidth)})),
        {}, error);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

// The ink along one pixel column (or row) of an opaque image: 255 per fully black pixel. Antialiasing
// spreads a line over two pixels; what a hairline must show is a pixel's worth of ink.
int inkAlong(const ImageBuffer& image, int fixed, bool column) {
    int ink = 0;
    const int length = column ? image.height : image.width;
    for (int i = 0; i < length; ++i) {
        const int x = column ? fixed : i, y = column ? i : fixed;
        const std::uint8_t green = image.pixels[static_cast<std::size_t>(y) * image.stride + x * 4 + 1];
        ink += 255 - green;
    }
    return ink;
}

} // namespace

TEST(Hairline, TilesShowThinOutlinesAPixelWideAtEveryMagnification) {
    const auto drawing = tableDrawing();
    ASSERT_TRUE(drawing);
    const auto frame = drawing->pageFrame(0);
    for (double scale : {1.0, 0.25, 3.0}) {
        SCOPED_TRACE(scale);
        TileManager tiles(drawing);
        const auto shown = tiles.request({0, 0, drawing->width(), drawing->height()}, scale);
        ASSERT_TRUE(tiles.waitUntilIdle(10s));
        ASSERT_FALSE(shown.empty());
        const auto tile = tiles.tile(shown.front()); // the page's top-left corner is in the first tile
        ASSERT_TRUE(tile && !tile->isNull());
        // Across the 0.2 px rule, left of the vertical line; across the vertical line, above the rule.
        const int column = static_cast<int>((frame.x + 100) * scale);
        const int row = static_cast<int>((frame.y + 25) * scale);
        EXPECT_GE(inkAlong(*tile, column, true), 240);
        EXPECT_GE(inkAlong(*tile, row, false), 240);
        // A pixel, not more: at x3 the rule is 0.6 px, widened to 1.
        EXPECT_LE(inkAlong(*tile, column, true), 2 * 255);
    }
}

TEST(Hairline, PngExportsWidenAndVectorOutputKeepsTheStatedWidth) {
    const auto drawing = tableDrawing();
    ASSERT_TRUE(drawing);
    ImageBuffer page;
    std::string error;
    ASSERT_TRUE(drawing->renderPage(0, 0.5, false, page, error)) << error;
    EXPECT_GE(inkAlong(page, 50, true), 240);

    // Painted onto a vector surface (as the PDF is), after the pixels above, then rasterised as it stands:
    // the rule is 0.2 px again.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    drawing->withView([&](const auto& view) { return view.paintPage(cr, 0, error); });
    cairo_destroy(cr);
    Canvas canvas(400, 100);
    cairo_set_source_rgb(canvas.cr(), 1, 1, 1);
    cairo_paint(canvas.cr());
    cairo_set_source_surface(canvas.cr(), recording, 0, 0);
    cairo_paint(canvas.cr());
    cairo_surface_destroy(recording);
    int ink = 0;
    for (int y = 0; y < 100; ++y)
        ink += 255 - static_cast<int>((canvas.pixel(100, y) >> 8) & 0xff);
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, 120);
}

TEST(Hairline, StylesheetWidensWidthsThinnerThanAPixelAndRestatesTheOthersItTouched) {
    const HairlineStyle style(
        "<path style=\"stroke-width: 0.2000; \"/><path style=\"stroke-width: 2.0000; \"/>"
        "<path style=\"fill:red;stroke-width:0.5\"/><path stroke-width=\"0.7\"/>"
        "<path style=\"stroke-width: 0.0000; \"/>");
    const struct {
        double scale, reach;
        bool widens;
        std::vector<std::string> stated, left;
    } cases[] = {
        {8, 0, false, {}, {"stroke-width"}},
        {1,
         1,
         true,
         {"[style*=\"stroke-width: 0.2000;\"] { stroke-width: 1 !important; }",
          "[style$=\"stroke-width:0.5\"] { stroke-width: 1 !important; }",
          "[stroke-width=\"0.7\"] { stroke-width: 1"},
         {"2.0000", "0.0000", "not("}},
        {0.25,
         4,
         true,
         {"[style*=\"stroke-width: 2.0000;\"] { stroke-width: 4 !important; }",
          ":not([style*=\"stroke-width\"]):not([stroke-width]) { stroke-width: 4 !important; }"},
         {"0.0000"}},
        // Back at a scale where nothing is thin, after widening: every touched width gets its own again.
        {8,
         4,
         false,
         {"[style*=\"stroke-width: 0.2000;\"] { stroke-width: 0.2 !important; }",
          "[style*=\"stroke-width: 2.0000;\"] { stroke-width: 2 !important; }",
          "{ stroke-width: 1 !important; }"},
         {"0.0000"}},
        {0, 4, false, {"[stroke-width=\"0.7\"] { stroke-width: 0.7 !important; }"}, {}},
    };
    for (const auto& c : cases) {
        const std::string sheet = style.stylesheet(c.scale, c.reach);
        EXPECT_EQ(style.widens(c.scale), c.widens) << c.scale;
        for (const auto& text : c.stated)
            EXPECT_NE(sheet.find(text), std::string::npos) << c.scale << ": " << text << "\n" << sheet;
        for (const auto& text : c.left)
            EXPECT_EQ(sheet.find(text), std::string::npos) << c.scale << ": " << text << "\n" << sheet;
    }
}
