// The families of a converted drawing, read off its text with bounds, and what fontconfig draws them
// with through our table.
#include "fonts/FontReport.h"
#include "fonts/FontConfiguration.h"
#include "fonts/FontFamilies.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pictavo::fonts;

namespace {

// Whether fontconfig has a face of exactly this family on this machine.
bool installed(const char* family) {
    // The name goes through fontconfig's pattern syntax, where a hyphen, colon or comma would end
    // the family; the plain names asked for here hold none.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Listing, unlike matching, puts no substitute in a missing family's place, so an empty set
    // means the face is not there. The null configuration stands for the process's current one.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    const bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    // The list call leaves the pattern and the object set with the caller, so both are freed here
    // whether or not a set came back.
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

TEST(FontFamilies, EachFamilyOnceInTheOrderItComes) {
    // "Fake" stands between tags, so it is character data and no attribute. The entity in Q&amp;A
    // is decoded, the second Century Gothic and the empty name are dropped, and the last value
    // never reaches its closing quote.
    const std::string text =
        R"(<svg:text><svg:tspan font-family="Century Gothic" font-size="12">font-family="Fake"</svg:tspan>)"
        R"(<svg:tspan font-family="Q&amp;A" ><svg:tspan font-family="Century Gothic" >)"
        R"(<svg:tspan font-family="" ><svg:tspan font-family="Arial" ><svg:tspan font-family="unclosed)";
    EXPECT_EQ(familiesIn(text), (std::vector<std::string>{"Century Gothic", "Q&A", "Arial"}));
    EXPECT_TRUE(familiesIn("").empty());
}

TEST(FontFamilies, BoundedInNumberAndLength) {
    std::string text;
    // Each name is different, so it is the bound that shortens the list and not the dropping of
    // repeats.
    for (std::size_t i = 0; i < kMostFamilies + 50; ++i)
        text += "<tspan font-family=\"F" + std::to_string(i) + "\" >";
    const std::vector<std::string> many = familiesIn(text);
    ASSERT_EQ(many.size(), kMostFamilies);
    // The names kept are the first ones met; the 50 past the bound are left out.
    EXPECT_EQ(many.back(), "F" + std::to_string(kMostFamilies - 1));

    // The literal is split after \x01 because a hex escape runs on through B, itself a hex digit.
    const std::vector<std::string> given{std::string(10000, 'x'), "",
                                         "A\x01"
                                         "B",
                                         "A B", "\xFF"};
    // Ten thousand x's become 100 and an ellipsis (three bytes in UTF-8), and the empty name goes.
    // The control character turns into a space, which makes that name equal to the "A B" after it,
    // so one is left. The byte 0xFF is not valid UTF-8 and comes back as U+FFFD.
    EXPECT_EQ(boundedFamilies(given),
              (std::vector<std::string>{std::string(100, 'x') + "\xE2\x80\xA6", "A B", "\xEF\xBF\xBD"}));
}

// fontconfig takes our configuration whole: a table entry fontconfig could not read would be dropped with
// a warning only.
TEST(FontConfiguration, FontconfigReadsItWithoutComplaint) {
    const std::string text = FontConfiguration::text();
    EXPECT_NE(text.find("<family>Century Gothic</family>"), std::string::npos);
    EXPECT_NE(text.find("<accept><family>URW Gothic</family></accept>"), std::string::npos);
    // A configuration of its own, so that parsing the text here leaves the process's current one
    // as it was.
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue));
    FcConfigDestroy(config);
    EXPECT_TRUE(FontConfiguration::install());
    EXPECT_TRUE(FontConfiguration::install()); // once per process, and true after
}

TEST(FontReport, WhatDrawsEachFamily) {
    EXPECT_TRUE(FontReport::resolve({}).empty());
    const std::vector<FontUse> uses =
        FontReport::resolve({"Century Gothic", "DejaVu Sans", "No Such Face Anywhere", "Algerian"});
    // Fatal on failure, since the lines below index the list; answers are expected in the order
    // the families were asked for.
    ASSERT_EQ(uses.size(), 4u);
    for (const FontUse& use : uses)
        EXPECT_FALSE(use.drawnWith.empty()) << use.family;
    EXPECT_EQ(uses[0].family, "Century Gothic");
    if (installed("Century Gothic")) {
        EXPECT_EQ(uses[0].match, FontMatch::Exact);
    } else if (installed("URW Gothic")) {
        EXPECT_EQ(uses[0].drawnWith, "URW Gothic");
        EXPECT_EQ(uses[0].match, FontMatch::Similar);
    }
    if (installed("DejaVu Sans")) {
        EXPECT_EQ(uses[1].drawnWith, "DejaVu Sans");
        EXPECT_EQ(uses[1].match, FontMatch::Exact);
    }
    EXPECT_EQ(uses[2].match, FontMatch::Fallback);
    if (!installed("Algerian"))
        EXPECT_EQ(uses[3].match, FontMatch::Fallback) << uses[3].drawnWith;
    if (installed("Liberation Sans") && !installed("Arial")) {
        const std::vector<FontUse> arial = FontReport::resolve({"Arial", "Arial Black"});
        EXPECT_EQ(arial[0].match, FontMatch::Metric);
        EXPECT_EQ(arial[0].drawnWith, "Liberation Sans");
        EXPECT_EQ(arial[1].match, FontMatch::Similar);
    }
    EXPECT_EQ(matchName(FontMatch::Exact), "exact");
    EXPECT_EQ(matchName(FontMatch::Metric), "metric");
    EXPECT_EQ(matchName(FontMatch::Similar), "similar");
    EXPECT_EQ(matchName(FontMatch::Fallback), "fallback");
}
