// Font families of the SVG document end in a generic family chosen from the face's name.
#include "document/FontFallback.h"

#include <gtest/gtest.h>

using pictavo::document::FontFallback;

TEST(FontFallback, GenericFamilyFollowsTheFaceName) {
    const struct {
        const char* face;
        const char* generic;
    } cases[] = {
        {"Arial", "sans-serif"},
        {"Arial Black", "sans-serif"},
        {"Century Gothic", "sans-serif"},
        {"Microsoft Sans Serif", "sans-serif"}, // says "serif", is not one
        {"Times New Roman", "serif"},
        {"TIMES NEW ROMAN CYR", "serif"},
        {"Garamond", "serif"},
        {"Georgia", "serif"},
        {"Bookman Old Style", "serif"},
        {"PT Serif", "serif"},
        {"Courier New", "monospace"},
        {"DejaVu Sans Mono", "monospace"},
        {"Monotype Corsiva", "sans-serif"},
        {"Futura Md BT", "sans-serif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFallback::genericFamily(c.face), c.generic) << c.face;
}

TEST(FontFallback, OnlyFontFamilyAttributesWithoutAGenericFamilyChange) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"(<svg:tspan font-family="Arial" font-size="12">font-family="Arial"</svg:tspan>)",
         R"(<svg:tspan font-family="'Arial', sans-serif" font-size="12">font-family="Arial"</svg:tspan>)"},
        {R"(<tspan font-family="Times New Roman"/><tspan font-family="Arial, serif"/>)",
         R"(<tspan font-family="'Times New Roman', serif"/><tspan font-family="Arial, serif"/>)"},
        // A quote or a backslash in the name stays part of the name.
        {R"(<tspan font-family="Bob&apos;s \Hand"/>)",
         R"(<tspan font-family="'Bob\'s \\Hand', sans-serif"/>)"},
        {R"(<tspan font-family="&quot;Georgia&quot;"/>)", R"(<tspan font-family="'Georgia', serif"/>)"},
        {R"(<tspan font-family=""/><!-- <tspan font-family="Arial"/> -->)",
         R"(<tspan font-family=""/><!-- <tspan font-family="Arial"/> -->)"},
        {"no tags at all", "no tags at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFallback::withGenericFamilies(c.text), c.expected) << c.text;
}
