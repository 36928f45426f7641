// The sidebar's column of thumbnails: sizes relative to one another, where a click lands, which pages are
// painted first and how the column follows the page in view.
#include "render/tiles/ThumbnailStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using pictavo::Rect;
using pictavo::render::ThumbnailStrip;

namespace {

// A portrait A4-like page, a landscape one twice as wide and a tiny one.
const std::vector<Rect> kPages{{8, 8, 600, 800}, {8, 820, 1200, 600}, {8, 1430, 10, 2}};

} // namespace

TEST(ThumbnailStrip, OneScaleForEveryPageTheLargestFillingTheBox) {
    const ThumbnailStrip strip(kPages);
    // The widest page sets the scale across, the tallest does not need more.
    EXPECT_DOUBLE_EQ(strip.scale(), ThumbnailStrip::kBoxWidth / 1200);
    const Rect portrait = strip.picture(0), landscape = strip.picture(1), tiny = strip.picture(2);
    EXPECT_DOUBLE_EQ(landscape.width, ThumbnailStrip::kBoxWidth);
    EXPECT_DOUBLE_EQ(portrait.width, landscape.width / 2);
    EXPECT_DOUBLE_EQ(portrait.height, 800 * strip.scale());
    // A page too small to see is still something to click.
    EXPECT_DOUBLE_EQ(tiny.width, ThumbnailStrip::kMinimumSide);
    EXPECT_DOUBLE_EQ(tiny.height, ThumbnailStrip::kMinimumSide);
    // Centred across, standing on the same line in every cell, inside the cell.
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        const Rect cell = strip.cell(i), picture = strip.picture(i);
        EXPECT_NEAR(picture.x + picture.width / 2, cell.x + cell.width / 2, 1e-9) << i;
        EXPECT_NEAR(picture.y + picture.height - cell.y, strip.picture(0).y + strip.picture(0).height, 1e-9)
            << i;
        EXPECT_GE(picture.y, cell.y);
        EXPECT_LE(picture.y + picture.height + ThumbnailStrip::kLabelHeight, cell.y + cell.height);
    }
    EXPECT_DOUBLE_EQ(strip.height(), strip.cell(2).y + strip.cell(2).height);
}

TEST(ThumbnailStrip, DegenerateFramesGiveUsableCells) {
    const ThumbnailStrip empty;
    EXPECT_EQ(empty.pagesIn(0, 500).end, 0u);
    EXPECT_TRUE(empty.paintOrder(0, 500).empty());
    EXPECT_FALSE(empty.pageAt(10, 10));
    const ThumbnailStrip odd({{0, 0, 0, 0}, {0, 0, std::numeric_limits<double>::infinity(), 100}});
    EXPECT_DOUBLE_EQ(odd.picture(0).width, ThumbnailStrip::kBoxWidth) << "an empty page: a blank box";
    EXPECT_GT(odd.cell(1).height, 0);
    EXPECT_TRUE(std::isfinite(odd.picture(1).width));
}

TEST(ThumbnailStrip, PageAtAPoint) {
    const ThumbnailStrip strip(kPages);
    const Rect second = strip.cell(1);
    EXPECT_EQ(strip.pageAt(5, 1), 0u);
    EXPECT_EQ(strip.pageAt(second.x + 1, second.y + 1), 1u);
    EXPECT_EQ(strip.pageAt(second.x + 1, second.y + second.height - 0.5), 1u);
    EXPECT_FALSE(strip.pageAt(5, strip.height() + 1));
    EXPECT_FALSE(strip.pageAt(-1, 5));
    EXPECT_FALSE(strip.pageAt(strip.width() + 1, 5));
}

TEST(ThumbnailStrip, PaintsTheShownPagesFirstThenOutward) {
    const ThumbnailStrip strip(std::vector<Rect>(40, Rect{0, 0, 600, 800}));
    const double cell = strip.cell(0).height;
    struct Case {
        double top;
        double height;
        std::vector<std::size_t> first;
    };
    const std::vector<Case> cases{
        {0, cell * 2, {0, 1, 2, 3, 4}},                      // at the top: onward only
        {cell * 10.5, cell * 2, {10, 11, 12, 13, 9, 14, 8}}, // part of 10 and 12 shown
        {cell * 38, cell * 5, {38, 39, 37, 36, 35}},         // the band runs past the end
        {cell * 100, cell * 2, {39, 38, 37}},                // scrolled past everything
    };
    for (const auto& c : cases) {
        const auto order = strip.paintOrder(c.top, c.height);
        ASSERT_EQ(order.size(), 40u) << c.top;
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), order.begin())) << c.top;
        std::vector<std::size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], i) << "every page once";
    }
    const auto shown = strip.pagesIn(cell * 10.5, cell * 2);
    EXPECT_EQ(shown.first, 10u);
    EXPECT_EQ(shown.end, 13u);
}

TEST(ThumbnailStrip, KeepsThePageInViewInSightWithTheLeastMove) {
    const ThumbnailStrip strip(std::vector<Rect>(40, Rect{0, 0, 600, 800}));
    const double cell = strip.cell(0).height, band = cell * 3.5;
    EXPECT_DOUBLE_EQ(strip.topShowing(2, 0, band), 0) << "in sight already";
    EXPECT_DOUBLE_EQ(strip.topShowing(5, 0, band), cell * 6 - band) << "below: comes up to the bottom";
    EXPECT_DOUBLE_EQ(strip.topShowing(1, cell * 4, band), cell * 1) << "above: comes down to the top";
    EXPECT_DOUBLE_EQ(strip.topShowing(39, 0, band), strip.height() - band);
    EXPECT_DOUBLE_EQ(strip.topShowing(99, cell * 100, band), strip.height() - band) << "clamped";
    // A band shorter than a cell shows the cell's top.
    EXPECT_DOUBLE_EQ(strip.topShowing(7, 0, cell / 2), cell * 7);
}
