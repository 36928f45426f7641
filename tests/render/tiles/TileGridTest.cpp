// Cutting the document view into tiles: sizes at a scale, edge tiles, which tiles cover a rectangle.
#include "render/tiles/TileGrid.h"
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using pictavo::Rect;
using pictavo::render::Drawing;
using pictavo::render::ImageBuffer;
using pictavo::render::PixelRect;
using pictavo::render::TileGrid;
using pictavo::render::TileKey;

TEST(TileGrid, CutsTheViewIntoSquaresWithShorterEdges) {
    const TileGrid grid(1000, 600, 256);
    struct Case {
        TileKey key;
        int columns, rows;
        PixelRect pixels;
        Rect rect;
    };
    const Case cases[] = {
        {{1, 0, 0}, 4, 3, {0, 0, 256, 256}, {0, 0, 256, 256}},
        {{1, 3, 2}, 4, 3, {768, 512, 232, 88}, {768, 512, 232, 88}},
        {{2, 2, 1}, 8, 5, {512, 256, 256, 256}, {256, 128, 128, 128}},
        {{2, 7, 4}, 8, 5, {1792, 1024, 208, 176}, {896, 512, 104, 88}},
        {{0.25, 0, 0}, 1, 1, {0, 0, 250, 150}, {0, 0, 1000, 600}},
        // Not a whole number of pixels: the last one is rounded up, as the painter rounds.
        {{0.3, 1, 0}, 2, 1, {256, 0, 44, 180}, {256 / 0.3, 0, 44 / 0.3, 180 / 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.key.scale << " tile " << c.key.column << "," << c.key.row);
        EXPECT_EQ(grid.columns(c.key.scale), c.columns);
        EXPECT_EQ(grid.rows(c.key.scale), c.rows);
        EXPECT_EQ(grid.tilePixels(c.key), c.pixels);
        const Rect rect = grid.tileRect(c.key);
        EXPECT_DOUBLE_EQ(rect.x, c.rect.x);
        EXPECT_DOUBLE_EQ(rect.y, c.rect.y);
        EXPECT_DOUBLE_EQ(rect.width, c.rect.width);
        EXPECT_DOUBLE_EQ(rect.height, c.rect.height);
    }
}

TEST(TileGrid, PainterMakesExactlyTheTilesPixels) {
    // The window places tiles by their grid pixels: a painted tile one pixel off would leave seams.
    const std::string xhtml = render_test::xhtmlDocument({render_test::svgPage(
        render_test::rect(0, 0, 100.3, 70.7, "fill:#ff0000"), "width=\"100.3\" height=\"70.7\"")});
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(xhtml), {}, error);
    ASSERT_TRUE(drawing) << error;
    const TileGrid grid(drawing->width(), drawing->height(), 64);
    for (const double scale : {1.0, 1.37, 2.0, 3.3}) {
        for (int row = 0; row < grid.rows(scale); ++row) {
            for (int column = 0; column < grid.columns(scale); ++column) {
                const TileKey key{scale, column, row};
                ImageBuffer image;
                ASSERT_TRUE(drawing->renderRegion(grid.tileRect(key), scale, image, error)) << error;
                const PixelRect pixels = grid.tilePixels(key);
                EXPECT_EQ(image.width, pixels.width) << scale << " " << column << "," << row;
                EXPECT_EQ(image.height, pixels.height) << scale << " " << column << "," << row;
            }
        }
    }
}

TEST(TileGrid, CoversARectangleFromItsCentreOutwards) {
    const TileGrid grid(1000, 1000, 100);
    const auto keys = grid.tilesCovering({250, 250, 300, 300}, 1);
    ASSERT_EQ(keys.size(), 16u);                                // columns and rows 2 to 5
    EXPECT_EQ(keys.front().column * 10 + keys.front().row, 33); // the four middle ones first, row by row
    EXPECT_EQ(keys[1].column * 10 + keys[1].row, 43);
    EXPECT_EQ(keys[2].column * 10 + keys[2].row, 34);
    EXPECT_EQ(keys[3].column * 10 + keys[3].row, 44);
    EXPECT_EQ(keys.back().column * 10 + keys.back().row, 55);
    for (const auto& key : keys) {
        EXPECT_GE(key.column, 2);
        EXPECT_LE(key.column, 5);
        EXPECT_GE(key.row, 2);
        EXPECT_LE(key.row, 5);
    }
}

TEST(TileGrid, CoversOnlyTheView) {
    const TileGrid grid(1000, 600, 256);
    EXPECT_TRUE(grid.tilesCovering({-500, -500, 400, 400}, 1).empty());
    EXPECT_TRUE(grid.tilesCovering({1000, 0, 50, 50}, 1).empty());
    EXPECT_TRUE(grid.tilesCovering({0, 0, 0, 50}, 1).empty());
    EXPECT_TRUE(TileGrid().tilesCovering({0, 0, 10, 10}, 1).empty());
    // Overhanging every side: exactly the whole grid.
    EXPECT_EQ(grid.tilesCovering({-100, -100, 1200, 800}, 1).size(), 12u);
    // A rectangle ending on a tile edge does not reach into the next tile.
    EXPECT_EQ(grid.tilesCovering({0, 0, 128, 128}, 2).size(), 1u);
}
