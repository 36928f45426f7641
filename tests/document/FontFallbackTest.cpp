// Font families of the SVG document: the face, our free face for it, a generic family of its kind.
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
        {"Monotype Corsiva", "cursive"}, // our table knows it
        {"monotype  corsiva", "cursive"},
        {"Comic Sans MS", "cursive"},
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
         R"(<svg:tspan font-family="'Arial', 'Liberation Sans', sans-serif" font-size="12">font-family="Arial"</svg:tspan>)"},
        {R"(<tspan font-family="Times New Roman"/><tspan font-family="Arial, serif"/>)",
         R"(<tspan font-family="'Times New Roman', 'Liberation Serif', serif"/><tspan font-family="Arial, serif"/>)"},
        // A quote or a backslash in the name stays part of the name.
        {R"(<tspan font-family="Bob&apos;s \Hand"/>)",
         R"(<tspan font-family="'Bob\'s \\Hand', sans-serif"/>)"},
        {R"(<tspan font-family="&quot;Georgia&quot;"/>)",
         R"(<tspan font-family="'Georgia', 'DejaVu Serif', serif"/>)"},
        {R"(<tspan font-family=""/><!-- <tspan font-family="Arial"/> -->)",
         R"(<tspan font-family=""/><!-- <tspan font-family="Arial"/> -->)"},
        {"no tags at all", "no tags at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFallback::withGenericFamilies(c.text), c.expected) << c.text;
}

// The free face follows the designer's, so that a browser without either draws what we draw; a face that
// is its own free face, or has none, is named once.
TEST(FontFallback, FamilyListNamesOurFreeFaceBetween) {
    const struct {
        const char* face;
        const char* list;
    } cases[] = {
        {"Century Gothic", "'Century Gothic', 'URW Gothic', sans-serif"},
        {"Calibri", "'Calibri', 'Carlito', sans-serif"},
        {"Courier New", "'Courier New', 'Liberation Mono', monospace"},
        {"Comic Sans MS", "'Comic Sans MS', 'Comic Neue', cursive"},
        {"Open Sans", "'Open Sans', sans-serif"},
        {"Algerian", "'Algerian', serif"},
        {"Some Face Nobody Has", "'Some Face Nobody Has', sans-serif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFallback::familyList(c.face), c.list) << c.face;
}
