// Face names split into family and style, and bounded for writing and reporting.
#include "fonts/FaceName.h"
#include "fonts/FaceSubstitutions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using pictavo::fonts::boundedFamilyName;
using pictavo::fonts::FaceName;
using pictavo::fonts::FaceSubstitutions;
using pictavo::fonts::Likeness;

TEST(FaceName, SplitsStyleWordsOffTheEnd) {
    const struct {
        const char* name;
        const char* family;
        int weight;
        const char* stretch;
        const char* slant;
    } cases[] = {
        {"Arial", "Arial", 0, "", ""},
        {"Poppins SemiBold", "Poppins", 600, "", ""},
        {"Poppins Semi Bold", "Poppins", 600, "", ""},
        {"Open Sans Extrabold", "Open Sans", 800, "", ""},
        {"Source Sans Pro Light", "Source Sans Pro", 300, "", ""},
        {"Source Sans Pro Black", "Source Sans Pro", 900, "", ""},
        {"Monotype Corsiva Regular Italic", "Monotype Corsiva", 0, "", "italic"},
        {"Foo Thin Oblique", "Foo", 100, "", "oblique"},
        {"Foo UltraLight", "Foo", 200, "", ""},
        {"Foo Ultra Light", "Foo", 200, "", ""},
        {"Foo Medium", "Foo", 500, "", ""},
        {"Foo DemiBold", "Foo", 600, "", ""},
        {"Foo Heavy", "Foo", 900, "", ""},
        {"Foo Book", "Foo", 0, "", ""},
        {"Foo Narrow", "Foo", 0, "condensed", ""},
        {"Foo SemiCondensed Bold", "Foo", 700, "semi-condensed", ""},
        {"Foo Ultra Expanded", "Foo", 0, "ultra-expanded", ""},
        {"FOO BOLD ITALIC", "FOO", 700, "", "italic"},
        // Whole families of the table keep their words, and carry the weight they stand for.
        {"Arial Black", "Arial Black", 900, "", ""},
        {"arial  black italic", "arial  black", 900, "", "italic"},
        {"Arial Narrow Bold", "Arial Narrow", 700, "", ""},
        {"Cooper Black", "Cooper Black", 700, "", ""},
        {"Britannic Bold", "Britannic Bold", 700, "", ""},
        {"Bernard MT Condensed", "Bernard MT Condensed", 700, "", ""},
        // Not style words: "Roman", a prefix with nothing after it, a word inside the name.
        {"Times New Roman", "Times New Roman", 0, "", ""},
        {"Foo Extra", "Foo Extra", 0, "", ""},
        {"Bold Foo", "Bold Foo", 0, "", ""},
        {"Italic", "Italic", 0, "", ""},
    };
    for (const auto& c : cases) {
        const FaceName face = FaceName::parse(c.name);
        EXPECT_EQ(face.family, c.family) << c.name;
        EXPECT_EQ(face.weight, c.weight) << c.name;
        EXPECT_EQ(face.stretch, c.stretch) << c.name;
        EXPECT_EQ(face.slant, c.slant) << c.name;
    }
}

TEST(FaceName, BoundedNames) {
    const struct {
        std::string name;
        std::string bounded;
    } cases[] = {
        {"Arial", "Arial"},
        {"", ""},
        {"  \t\n ", ""},
        {"A\x01rial\r\n", "A rial"},
        {"C1\xC2\x85"
         "control",
         "C1 control"},
        {"bad \xFF\xC0\xAF byte", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string(100, 'a'), std::string(100, 'a')},
        {std::string(10000, 'a'), std::string(100, 'a') + "\xE2\x80\xA6"},
        // Characters are counted, not bytes: a name is never cut inside one.
        {std::string(50, 'a') +
             [] {
                 std::string e;
                 for (int i = 0; i < 60; ++i)
                     e += "\xC3\xA9";
                 return e;
             }(),
         std::string(50, 'a') +
             [] {
                 std::string e;
                 for (int i = 0; i < 50; ++i)
                     e += "\xC3\xA9";
                 return e;
             }() +
             "\xE2\x80\xA6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundedFamilyName(c.name), c.bounded) << c.name.substr(0, 40);
}

// The table itself: a family once, a free face for every family that is drawn with one, and the generic
// families CSS knows.
TEST(FaceSubstitutions, TableIsConsistent) {
    std::set<std::string> families;
    const std::set<std::string> generics{"serif", "sans-serif", "monospace", "cursive", "fantasy"};
    for (const auto& entry : FaceSubstitutions::all()) {
        std::string lowered(entry.family);
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(families.insert(lowered).second) << entry.family << " twice";
        EXPECT_EQ(entry.freeFace.empty(), entry.likeness == Likeness::None) << entry.family;
        EXPECT_TRUE(generics.count(std::string(entry.generic))) << entry.family;
        EXPECT_EQ(entry.weight % 100, 0) << entry.family;
        // A whole family's name must not be split by its own words.
        EXPECT_EQ(FaceName::parse(entry.family).family, entry.family);
    }
    EXPECT_GE(families.size(), 40u);
    ASSERT_NE(FaceSubstitutions::find("  century   GOTHIC "), nullptr);
    EXPECT_EQ(FaceSubstitutions::find("century gothic")->freeFace, "URW Gothic");
    EXPECT_EQ(FaceSubstitutions::find("Century"), nullptr);
    EXPECT_EQ(FaceSubstitutions::find(""), nullptr);
}
