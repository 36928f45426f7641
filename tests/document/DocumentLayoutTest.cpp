/*
 * A table of page sizes is run through DocumentLayout, and the frames, the rules between pages and
 * the overall size that come out are compared with the values in the same row.
 */
#include "document/DocumentLayout.h"

#include <gtest/gtest.h>

using pictavo::Rect;
using pictavo::document::DocumentLayout;

TEST(DocumentLayout, PagesStackWithBodyMarginsAndRulesBetween) {
    // The margin is 8 on all sides and a rule is 2 high. With three pages, the first ends at 58,
    // its rule starts at 66 and the next page at 66 + 2 + 8 = 76; the width is 200.5 + 16.
    const struct {
        const char* name;
        std::vector<Rect> sizes;
        std::vector<Rect> frames;
        std::vector<Rect> rules;
        double width, height;
    } cases[] = {
        {"one page", {{0, 0, 100, 50}}, {{8, 8, 100, 50}}, {}, 116, 66},
        {"three pages, the widest sets the width",
         {{0, 0, 100, 50}, {0, 0, 200.5, 10}, {0, 0, 30, 40}},
         {{8, 8, 100, 50}, {8, 76, 200.5, 10}, {8, 104, 30, 40}},
         {{8, 66, 200.5, 2}, {8, 94, 200.5, 2}},
         216.5,
         152},
        {"an empty page takes no height but keeps its rule",
         {{0, 0, 100, 50}, {0, 0, 0, 0}, {0, 0, 100, 50}},
         {{8, 8, 100, 50}, {8, 76, 0, 0}, {8, 94, 100, 50}},
         {{8, 66, 100, 2}, {8, 84, 100, 2}},
         116,
         152},
        {"only empty pages", {{0, 0, 0, 0}}, {{8, 8, 0, 0}}, {}, 16, 16},
    };
    for (const auto& c : cases) {
        DocumentLayout layout(c.sizes);
        EXPECT_EQ(layout.pageFrames(), c.frames) << c.name;
        EXPECT_EQ(layout.rules(), c.rules) << c.name;
        EXPECT_DOUBLE_EQ(layout.width(), c.width) << c.name;
        EXPECT_DOUBLE_EQ(layout.height(), c.height) << c.name;
    }
}
