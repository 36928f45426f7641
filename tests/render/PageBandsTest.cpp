// A page painted in bands for a printer: the bands tile the page exactly and together paint what the page
// painted at once does.
#include "render/PageBands.h"
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using pictavo::render::Drawing;
using pictavo::render::ImageBuffer;
using pictavo::render::PageBands;

namespace {

// Stripes across and down, so that a band painted at the wrong height or cut a row short shows.
std::unique_ptr<Drawing> stripedDrawing() {
    std::string content;
    for (int i = 0; i < 20; ++i)
        content += render_test::rect(0, i * 10, 120, 5, i % 2 ? "fill:#ff0000" : "fill:#0000ff") +
                   render_test::rect(i * 6, 0, 3, 200, "fill:#00ff00");
    std::string error;
    auto drawing =
        Drawing::fromConvertedData(std::make_shared<const std::string>(render_test::xhtmlDocument(
                                       {render_test::svgPage(content, "width=\"120\" height=\"200\""),
                                        render_test::svgPage(render_test::rect(0, 0, 30, 10, "fill:#ff0000"),
                                                             "width=\"30\" height=\"10\"")})),
                                   {}, error);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

std::uint32_t pixelAt(const ImageBuffer& image, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4, 4);
    return value;
}

} // namespace

TEST(PageBands, BandsCoverThePageOnceAndPaintWhatThePageAtOncePaints) {
    const auto drawing = stripedDrawing();
    ASSERT_TRUE(drawing);
    const double scale = 2.5;
    ImageBuffer whole;
    std::string error;
    ASSERT_TRUE(drawing->renderPage(0, scale, false, whole, error)) << error;

    // Band budgets from one row to more than the page: uneven last bands included.
    for (const std::size_t budget :
         {std::size_t(1), std::size_t(300 * 4 * 7), std::size_t(300 * 4 * 64), std::size_t(64) << 20}) {
        const PageBands bands(*drawing, 0, scale, budget);
        ASSERT_EQ(bands.width(), whole.width) << budget;
        ASSERT_EQ(bands.height(), whole.height) << budget;
        ASSERT_GT(bands.count(), 0u);
        int nextRow = 0;
        for (std::size_t b = 0; b < bands.count(); ++b) {
            const auto rect = bands.band(b);
            EXPECT_EQ(rect.y, nextRow) << budget;
            EXPECT_EQ(rect.x, 0);
            EXPECT_EQ(rect.width, whole.width);
            EXPECT_LE(std::size_t(rect.width) * 4 * std::size_t(rect.height),
                      std::max(budget, std::size_t(rect.width) * 4));
            nextRow += rect.height;
            if (budget != std::size_t(300 * 4 * 7) && b % 5 != 0)
                continue; // painting every one-row band would only repeat the same check
            ImageBuffer band;
            ASSERT_TRUE(bands.paint(b, band, error)) << error;
            ASSERT_EQ(band.width, rect.width);
            ASSERT_EQ(band.height, rect.height);
            for (int y = 0; y < rect.height; y += 3)
                for (int x = 0; x < rect.width; x += 7)
                    ASSERT_EQ(pixelAt(band, x, y), pixelAt(whole, x, rect.y + y))
                        << "budget " << budget << ", band " << b << ", pixel " << x << "," << rect.y + y;
        }
        EXPECT_EQ(nextRow, whole.height) << budget;
    }
}

TEST(PageBands, APageOutOfRangeHasNoBands) {
    const auto drawing = stripedDrawing();
    ASSERT_TRUE(drawing);
    const PageBands bands(*drawing, 2, 1);
    EXPECT_EQ(bands.count(), 0u);
    ImageBuffer out;
    std::string error;
    EXPECT_FALSE(bands.paint(0, out, error));
    EXPECT_FALSE(error.empty());
}
