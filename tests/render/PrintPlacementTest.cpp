// Where a printed page lands on its sheet: true size, or fitted to the paper and centred.
#include "render/PrintPlacement.h"

#include <gtest/gtest.h>

using pictavo::Rect;
using pictavo::render::PrintPlacement;

TEST(PrintPlacement, TrueSizeIsTheSheetItselfTurnedAsThePageIs) {
    struct Case {
        double width, height;
        bool landscape;
    };
    // The square case pins the tie: equal sides count as upright, because only a width greater
    // than the height is landscape.
    for (const Case c : {Case{595.3, 841.9, false}, Case{841.9, 595.3, true}, Case{300, 300, false}}) {
        const PrintPlacement placement = PrintPlacement::trueSize(c.width, c.height);
        EXPECT_EQ(placement.landscape, c.landscape) << c.width << "x" << c.height;
        EXPECT_EQ(placement.scale, 1);
        EXPECT_EQ(placement.onSheet, (Rect{0, 0, c.width, c.height}));
    }
}

TEST(PrintPlacement, FittedFillsThePaintableAreaOneWayAndIsCentredTheOther) {
    struct Case {
        const char* name;
        double width, height;
        Rect paintable;
        double scale;
        Rect onSheet;
    };
    // A4 less 36 pt margins: 523 x 770 upright, 770 x 523 turned.
    const Rect upright{36, 36, 523, 770}, turned{36, 36, 770, 523};
    // The scale is the smaller of the two ratios of paper to page. For the 100 x 400 page these
    // are 523 / 100 = 5.23 and 770 / 400 = 1.925, so the height decides, and the width of 192.5
    // leaves 330.5, half of it on either side.
    const Case cases[] = {
        {"small page grows to the width", 100, 100, upright, 5.23, {36, 36 + (770 - 523) / 2.0, 523, 523}},
        {"tall page fills the height",
         100,
         400,
         upright,
         770 / 400.0,
         {36 + (523 - 192.5) / 2, 36, 192.5, 770}},
        {"large landscape page shrinks", 2000, 1000, turned, 0.385, {36, 36 + (523 - 385) / 2.0, 770, 385}},
    };
    for (const Case& c : cases) {
        const PrintPlacement placement = PrintPlacement::fitted(c.width, c.height, c.paintable);
        // The expected values come from divisions, so they are compared within a tolerance rather
        // than exactly.
        EXPECT_NEAR(placement.scale, c.scale, 1e-9) << c.name;
        EXPECT_NEAR(placement.onSheet.x, c.onSheet.x, 1e-9) << c.name;
        EXPECT_NEAR(placement.onSheet.y, c.onSheet.y, 1e-9) << c.name;
        EXPECT_NEAR(placement.onSheet.width, c.onSheet.width, 1e-9) << c.name;
        EXPECT_NEAR(placement.onSheet.height, c.onSheet.height, 1e-9) << c.name;
        // The orientation follows the page's own sides, while the paintable area is passed in
        // already turned to match.
        EXPECT_EQ(placement.landscape, c.width > c.height) << c.name;
    }
}

TEST(PrintPlacement, AnEmptyPageOrPaperIsPrintedUnscaledRatherThanLost) {
    // With no paintable area the ratios would be 0 and the page would shrink to nothing, so the
    // scale falls back to 1 and the width stays 100.
    const PrintPlacement noPaper = PrintPlacement::fitted(100, 50, Rect{});
    EXPECT_EQ(noPaper.scale, 1);
    EXPECT_EQ(noPaper.onSheet.width, 100);
    // A page without size would mean dividing 500 by 0. The scale is again 1, and the placement
    // stays empty instead of holding infinite values.
    const PrintPlacement noPage = PrintPlacement::fitted(0, 0, Rect{0, 0, 500, 500});
    EXPECT_EQ(noPage.scale, 1);
    EXPECT_TRUE(noPage.onSheet.isEmpty());
}
