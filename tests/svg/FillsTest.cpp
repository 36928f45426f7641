/*
 * Checks the exact text that the drawing generator writes for gradient and bitmap fills: the
 * definitions a style puts on the page, and the fill declaration by which a shape refers to them.
 * The helpers build property lists; FillWriter::definitions() sets one as the current style and
 * returns what that wrote, and fill() then draws a rectangle in the same style and reads its
 * declaration. fill() finishes the page, so it comes after the definitions. Ids count up within
 * one writer, so where a test expects a given id, it depends on which styles that writer was given
 * before.
 */
#include "svg/RVNGSVGDrawingGenerator.h"
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <librevenge/librevenge.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using librevenge::RVNG_GENERIC;
using librevenge::RVNG_PERCENT;
using librevenge::RVNG_POINT;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;
using librevenge::RVNGStringVector;

namespace {

// A writer whose fill images get numbered file URLs, or none when told so.
class FillWriter {
  public:
    // With imagesSaved false the image store yields no URL, but the attempt is still recorded in
    // urlRequests.
    explicit FillWriter(const char* nmspace = "", bool imagesSaved = true) : m_writer(nmspace) {
        m_writer.failImages = !imagesSaved;
    }

    // The definitions that one style writes.
    std::string definitions(const RVNGPropertyList& style) {
        // A second call returns just the text of the new style, not the definitions before it; the
        // tests that set two styles on one writer rely on this.
        m_writer.generator.setStyle(style);
        return m_writer.contentBeforePageEnd();
    }

    // The fill declaration of a rectangle drawn with the current style.
    std::string fill() {
        // The rectangle is there to carry a style, so its size does not matter. It uses whatever
        // style the last definitions() call set.
        RVNGPropertyList rect;
        rect.insert("svg:x", 0.0);
        rect.insert("svg:y", 0.0);
        rect.insert("svg:width", 1.0);
        rect.insert("svg:height", 1.0);
        m_writer.generator.drawRectangle(rect);
        const std::string page = m_writer.finish();
        // Takes the first declaration up to and including its "; ", which is why the expected
        // strings end in a blank. If there is none, the whole page is returned, so that the failed
        // comparison shows it.
        const auto start = page.find("fill: ");
        if (start == std::string::npos)
            return "<no fill in: " + page + ">";
        return page.substr(start, page.find("; ", start) + 2 - start);
    }

    // Counts the requests made to the image store, including those it could not fulfil.
    int imageRequests() const { return static_cast<int>(m_writer.urlRequests.size()); }
    const std::vector<std::string>& requestedData() const { return m_writer.urlRequests; }

  private:
    svgtest::Writer m_writer;
};

// A null kind leaves draw:style out altogether, which is how the tests ask for a gradient without
// a style.
RVNGPropertyList twoColourGradient(const char* kind) {
    RVNGPropertyList style;
    style.insert("draw:fill", "gradient");
    if (kind)
        style.insert("draw:style", kind);
    style.insert("draw:start-color", "#FF0000");
    style.insert("draw:end-color", "#0000FF");
    return style;
}

// The offset is a fraction marked as a percentage: 0.5 is written as 50.0000%.
RVNGPropertyList stop(double offset, const char* colour) {
    RVNGPropertyList entry;
    entry.insert("svg:offset", offset, RVNG_PERCENT);
    entry.insert("svg:stop-color", colour);
    return entry;
}

// The style is taken by value, so the caller's list stays as it was. The two colours in it stay
// too, which lets the tests show that the stop list is preferred to them.
RVNGPropertyList withStops(RVNGPropertyList style, const std::vector<RVNGPropertyList>& stops,
                           const char* key = "svg:linearGradient") {
    RVNGPropertyListVector list;
    for (const auto& entry : stops)
        list.append(entry);
    style.insert(key, list);
    return style;
}

// The six bytes need not be a real bitmap, as the tests look at what is handed to the image store,
// not at a picture. The length leaves out the terminating NUL.
RVNGPropertyList bitmapFill() {
    RVNGPropertyList style;
    style.insert("draw:fill", "bitmap");
    style.insert("librevenge:mime-type", "image/bmp");
    style.insert("draw:fill-image", reinterpret_cast<const unsigned char*>("BMdata"), 6);
    return style;
}

// The stops of a plain two-colour linear gradient, from the start colour to the end colour,
// without a namespace prefix.
const char* const kRedToBlue =
    "    <stop offset=\"0%\" stop-color=\"#FF0000\" stop-opacity=\"1.0000\" />\n"
    "    <stop offset=\"100%\" stop-color=\"#0000FF\" stop-opacity=\"1.0000\" />\n";

} // namespace

// A missing angle counts as 0. The first gradient holds the stops; the second takes them over
// through xlink:href and adds the direction, top to bottom, with the rotation. The shape must
// therefore refer to grad2, not grad1. The "-0" is the negated zero angle as it is printed.
TEST(FillLinearGradient, TwoColoursWithoutAngleGetARotatedCopy) {
    FillWriter writer;
    EXPECT_EQ(writer.definitions(twoColourGradient(nullptr)),
              std::string("<defs>\n"
                          "  <linearGradient id=\"grad1\" >\n") +
                  kRedToBlue +
                  "  </linearGradient>\n"
                  "  <linearGradient xlink:href=\"#grad1\" id=\"grad2\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" "
                  "gradientTransform=\"rotate(-0 .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n"
                  "  </linearGradient>\n"
                  "</defs>\n");
    EXPECT_EQ(writer.fill(), "fill: url(#grad2); ");
}

// The rotation is the angle negated and brought into 0 to 360 by whole turns. For -1e6 that is
// 1000000 less 2777 turns (999720), which leaves 280. Both ends occur: 720 becomes -720 and is
// raised to 0, while -720 becomes 720 and is lowered no further than 360. At most six significant
// digits are printed, so 123.4567 ends as 123.457.
TEST(FillLinearGradient, AngleDecidesTheRotation) {
    const struct {
        double angle;
        const char* rotation; // nullptr: no rotated copy
    } cases[] = {
        {0, "rotate(-0 .5 .5)"},
        {90, nullptr},
        {450, nullptr},
        {-90, "rotate(90 .5 .5)"},
        {180, "rotate(180 .5 .5)"},
        {360, "rotate(0 .5 .5)"},
        {-22.5, "rotate(22.5 .5 .5)"},
        {-123.4567, "rotate(123.457 .5 .5)"},
        {-720, "rotate(360 .5 .5)"},
        {720, "rotate(0 .5 .5)"},
        {-1e6, "rotate(280 .5 .5)"},
    };
    for (const auto& c : cases) {
        RVNGPropertyList style = twoColourGradient("linear");
        style.insert("draw:angle", c.angle, RVNG_GENERIC);
        FillWriter writer;
        const std::string defs = writer.definitions(style);
        // 90 and 450 are the same direction. Turning the copy's top-to-bottom line by 270 gives
        // left to right, which a linearGradient without coordinates has by itself, so no copy is
        // needed and the shape refers to grad1.
        if (c.rotation) {
            EXPECT_NE(defs.find(std::string("gradientTransform=\"") + c.rotation + "\""), std::string::npos)
                << c.angle << "\n"
                << defs;
            EXPECT_EQ(writer.fill(), "fill: url(#grad2); ") << c.angle;
        } else {
            EXPECT_EQ(defs.find("xlink:href"), std::string::npos) << c.angle << "\n" << defs;
            EXPECT_EQ(writer.fill(), "fill: url(#grad1); ") << c.angle;
        }
    }
}

// Angles from a damaged file must neither hang the writer nor reach the page
// as "inf" or "nan".
TEST(FillLinearGradient, HugeAndNonFiniteAnglesStayInRange) {
    // Neighbouring doubles near 1e300 lie far more than 360 apart, so taking off one turn at a
    // time would leave the value unchanged and a loop would not end. Infinity does not shrink
    // either, and NaN compares false with everything.
    const double angles[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double angle : angles) {
        RVNGPropertyList style = twoColourGradient("linear");
        style.insert("draw:angle", angle, RVNG_GENERIC);
        FillWriter writer;
        const std::string defs = writer.definitions(style);
        const auto start = defs.find("rotate(");
        ASSERT_NE(start, std::string::npos) << angle << "\n" << defs;
        // Skips the seven characters of "rotate(" and reads the number up to the following blank.
        const double written = std::stod(defs.substr(start + 7));
        // Written as two comparisons that must hold, so a NaN fails here as well. The searches
        // below cover the rest of the definitions.
        EXPECT_TRUE(written >= 0 && written <= 360) << angle << "\n" << defs;
        EXPECT_EQ(defs.find("inf"), std::string::npos) << defs;
        EXPECT_EQ(defs.find("nan"), std::string::npos) << defs;
    }
}

// An axial gradient is mirrored about its middle: a stop at t goes to (1 - t) / 2 and (1 + t) / 2.
// So 0.2 lands on 40% and 60%, 0.6 on 20% and 80%, and 0 on 50%, where it is written once. A list
// with an offset that is missing, above one or not a percentage is written as it stands, without
// mirroring. Stops from a list have four decimals in their offsets; those made from the two
// colours have fixed texts such as "50%".
TEST(FillLinearGradient, Stops) {
    const struct {
        const char* name;
        RVNGPropertyList style;
        const char* stops;
    } cases[] = {
        {"axial two colours", twoColourGradient("axial"),
         "    <stop offset=\"0%\" stop-color=\"#0000FF\" stop-opacity=\"1.0000\" />\n"
         "    <stop offset=\"50%\" stop-color=\"#FF0000\" stop-opacity=\"1.0000\" />\n"
         "    <stop offset=\"100%\" stop-color=\"#0000FF\" stop-opacity=\"1.0000\" />\n"},
        {"opacities",
         [] {
             RVNGPropertyList p = twoColourGradient("linear");
             // Opacities are percentages in the property list but plain fractions on the page:
             // 0.25 becomes 0.2500. An opacity of zero is written too, not taken for a missing
             // one.
             p.insert("librevenge:start-opacity", 0.25, RVNG_PERCENT);
             p.insert("librevenge:end-opacity", 0.0, RVNG_PERCENT);
             return p;
         }(),
         "    <stop offset=\"0%\" stop-color=\"#FF0000\" stop-opacity=\"0.2500\" />\n"
         "    <stop offset=\"100%\" stop-color=\"#0000FF\" stop-opacity=\"0.0000\" />\n"},
        {"one colour only",
         [] {
             // With the end colour missing no stops are made, yet the gradient element is still
             // written, so the shape has something to refer to.
             RVNGPropertyList p;
             p.insert("draw:fill", "gradient");
             p.insert("draw:start-color", "#FF0000");
             return p;
         }(),
         ""},
        {"stop list wins over colours",
         withStops(twoColourGradient("linear"), {stop(0, "#111111"),
                                                 [] {
                                                     // The middle one of three stops, the one with an
                                                     // opacity. The empty entry after it still gives a
                                                     // bare stop element, so the list keeps its length.
                                                     RVNGPropertyList e = stop(0.5, "#222222");
                                                     e.insert("svg:stop-opacity", 0.5, RVNG_PERCENT);
                                                     return e;
                                                 }(),
                                                 RVNGPropertyList()}),
         "    <stop offset=\"0.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"50.0000%\" stop-color=\"#222222\" stop-opacity=\"0.5000\"/>\n"
         "    <stop/>\n"},
        {"radial stop list is read too",
         withStops(twoColourGradient(nullptr), {stop(1, "#333333")}, "svg:radialGradient"),
         "    <stop offset=\"100.0000%\" stop-color=\"#333333\"/>\n"},
        {"axial mirrored", withStops(twoColourGradient("axial"), {stop(0, "#111111"), stop(1, "#222222")}),
         "    <stop offset=\"0.0000%\" stop-color=\"#222222\"/>\n"
         "    <stop offset=\"50.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"100.0000%\" stop-color=\"#222222\"/>\n"},
        {"axial mirrored, first stop inside",
         withStops(twoColourGradient("axial"), {stop(0.2, "#111111"), stop(0.6, "#222222")}),
         "    <stop offset=\"20.0000%\" stop-color=\"#222222\"/>\n"
         "    <stop offset=\"40.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"60.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"80.0000%\" stop-color=\"#222222\"/>\n"},
        {"axial, offset not a percentage",
         withStops(twoColourGradient("axial"), {stop(0, "#111111"),
                                                [] {
                                                    // A generic 1.0 is printed without a percent sign
                                                    // and keeps the list from being mirrored, the valid
                                                    // first stop included: that one stays at 0% instead
                                                    // of moving to 50%.
                                                    RVNGPropertyList e;
                                                    e.insert("svg:offset", 1.0, RVNG_GENERIC);
                                                    return e;
                                                }()}),
         "    <stop offset=\"0.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"1.0000\"/>\n"},
        {"axial, offset above one",
         withStops(twoColourGradient("axial"), {stop(0, "#111111"), stop(1.5, "#2")}),
         "    <stop offset=\"0.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop offset=\"150.0000%\" stop-color=\"#2\"/>\n"},
        {"axial, offset missing",
         withStops(twoColourGradient("axial"), {stop(0, "#111111"), RVNGPropertyList()}),
         "    <stop offset=\"0.0000%\" stop-color=\"#111111\"/>\n"
         "    <stop/>\n"},
        {"escaped stop values", withStops(twoColourGradient(nullptr), {stop(0, "a<b")}),
         "    <stop offset=\"0.0000%\" stop-color=\"a&lt;b\"/>\n"},
    };
    for (const auto& c : cases) {
        RVNGPropertyList style = c.style;
        style.insert("draw:angle", 90.0, RVNG_GENERIC); // no rotated copy
        FillWriter writer;
        // The comparison takes in the whole definitions block, so a rotated copy or an extra stop
        // would fail it.
        EXPECT_EQ(writer.definitions(style), std::string("<defs>\n  <linearGradient id=\"grad1\" >\n") +
                                                 c.stops + "  </linearGradient>\n</defs>\n")
            << c.name;
    }
}

// Offset 0% is the centre of a radial gradient, and it gets the end colour, the reverse of the
// linear order. The radius is what the border leaves: 0.2 gives 80%, and without a border it is
// 100%. The square, ellipsoid and rectangular styles are written as radial gradients too.
TEST(FillRadialGradient, Definitions) {
    const struct {
        const char* name;
        RVNGPropertyList style;
        const char* definition;
    } cases[] = {
        {"two colours run from the end colour",
         [] {
             RVNGPropertyList p = twoColourGradient("radial");
             p.insert("draw:border", 0.2, RVNG_PERCENT);
             p.insert("draw:cx", 0.5, RVNG_PERCENT);
             p.insert("draw:cy", 0.25, RVNG_PERCENT);
             return p;
         }(),
         "<defs>\n"
         "  <radialGradient id=\"grad1\" cx=\"50.0000%\" cy=\"25.0000%\" r=\"80.0000%\" >\n"
         "    <stop offset=\"0%\" stop-color=\"#0000FF\" stop-opacity=\"1.0000\" />\n"
         "    <stop offset=\"100%\" stop-color=\"#FF0000\" stop-opacity=\"1.0000\" />\n"
         "  </radialGradient>\n"
         "</defs>\n"},
        {"svg centre and radius win, no stops",
         [] {
             // Each property is chosen by itself: cx comes from svg:cx (10%) although draw:cx is
             // there, while cy falls back to draw:cy (50%). The given svg:r beats the radius from
             // the border, and as it is text, its ampersand must be escaped.
             RVNGPropertyList p;
             p.insert("draw:fill", "gradient");
             p.insert("draw:style", "square");
             p.insert("svg:cx", 0.1, RVNG_PERCENT);
             p.insert("draw:cx", 0.5, RVNG_PERCENT);
             p.insert("draw:cy", 0.5, RVNG_PERCENT);
             p.insert("svg:r", "a&b");
             p.insert("draw:border", 0.2, RVNG_PERCENT);
             return p;
         }(),
         "<defs>\n"
         "  <radialGradient id=\"grad1\" cx=\"10.0000%\" cy=\"50.0000%\" r=\"a&amp;b\" >\n"
         "  </radialGradient>\n"
         "</defs>\n"},
        {"default radius, stop list", withStops(twoColourGradient("ellipsoid"), {stop(0.5, "#123456")}),
         "<defs>\n"
         "  <radialGradient id=\"grad1\" r=\"100%\" >\n"
         "    <stop offset=\"50.0000%\" stop-color=\"#123456\"/>\n"
         "  </radialGradient>\n"
         "</defs>\n"},
    };
    for (const auto& c : cases) {
        FillWriter writer;
        EXPECT_EQ(writer.definitions(c.style), c.definition) << c.name;
        // A radial gradient gets no rotated copy, so the shape refers to the first id.
        EXPECT_EQ(writer.fill(), "fill: url(#grad1); ") << c.name;
    }
    FillWriter writer;
    EXPECT_NE(writer.definitions(twoColourGradient("rectangular")).find("<radialGradient id=\"grad1\""),
              std::string::npos);
}

TEST(FillGradient, UnknownStyleGetsItsOwnLinearDefinition) {
    // Written as an absent style would be, so that the shape never takes the previous shape's gradient.
    FillWriter writer;
    writer.definitions(twoColourGradient("radial")); // grad1, blue outside
    // The radial gradient took grad1, so the stops go to grad2 and the rotated copy to grad3. A
    // reference to grad1 here would paint this shape with the gradient of the one before.
    EXPECT_EQ(writer.definitions(twoColourGradient("conical")),
              std::string("<defs>\n"
                          "  <linearGradient id=\"grad2\" >\n") +
                  kRedToBlue +
                  "  </linearGradient>\n"
                  "  <linearGradient xlink:href=\"#grad2\" id=\"grad3\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" "
                  "gradientTransform=\"rotate(-0 .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n"
                  "  </linearGradient>\n"
                  "</defs>\n");
    EXPECT_EQ(writer.fill(), "fill: url(#grad3); ");

    // The same unknown style at 90 degrees follows the linear rule for angles: one definition and
    // no copy.
    FillWriter fresh;
    RVNGPropertyList unknown = twoColourGradient("conical");
    unknown.insert("draw:angle", 90.0, RVNG_GENERIC);
    EXPECT_NE(fresh.definitions(unknown).find("<linearGradient id=\"grad1\" >"), std::string::npos);
    EXPECT_EQ(fresh.fill(), "fill: url(#grad1); ");
}

// The prefix goes on opening and closing tags alike, but not on ids or on the reference to them.
// The list's single stop at 0 is mirrored onto itself at 50%.
TEST(FillGradient, NamespacePrefixOnEveryElement) {
    RVNGPropertyList style = withStops(twoColourGradient("axial"), {stop(0, "#111111")});
    FillWriter writer("svg");
    EXPECT_EQ(writer.definitions(style),
              "<svg:defs>\n"
              "  <svg:linearGradient id=\"grad1\" >\n"
              "    <svg:stop offset=\"50.0000%\" stop-color=\"#111111\"/>\n"
              "  </svg:linearGradient>\n"
              "  <svg:linearGradient xlink:href=\"#grad1\" id=\"grad2\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" "
              "gradientTransform=\"rotate(-0 .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n"
              "  </svg:linearGradient>\n"
              "</svg:defs>\n");
    // The two-colour stops are checked as well, since they are written in another form than those
    // of a list.
    EXPECT_NE(writer.definitions(twoColourGradient("radial")).find("<svg:stop offset=\"0%\""),
              std::string::npos);
}

TEST(FillPattern, DefaultSize) {
    FillWriter writer;
    // A style without svg:width and svg:height gets a tile of 100 by 100 at the origin, in the
    // units of the page.
    EXPECT_EQ(writer.definitions(bitmapFill()),
              "<defs>\n"
              "  <pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"100\" height=\"100\">\n"
              "<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"file:///tmp/img1.bmp\" />\n"
              "  </pattern>\n"
              "</defs>\n");
    EXPECT_EQ(writer.fill(), "fill: url(#img1); ");
    // Still one request after the rectangle was drawn: the image is saved when the style is set,
    // not once more for the shape.
    ASSERT_EQ(writer.requestedData().size(), 1u);
    EXPECT_EQ(writer.requestedData()[0], "Qk1kYXRh"); // the fill image itself, base64 "BMdata"
}

TEST(FillPattern, PlacedAndSizedInPoints) {
    RVNGPropertyList style = bitmapFill();
    // A number without a unit is in inches, at 72 points each: 0.5 becomes 36 and 2.0 becomes 144.
    // A point is 20 twips, so 1440 of them make 72. The position goes on the image inside the
    // pattern, the size on both.
    style.insert("svg:x", 0.5);
    style.insert("svg:y", 36.0, RVNG_POINT);
    style.insert("svg:width", 2.0);
    style.insert("svg:height", 1440.0, librevenge::RVNG_TWIP);
    FillWriter writer("svg");
    EXPECT_EQ(
        writer.definitions(style),
        "<svg:defs>\n"
        "  <svg:pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"144.0000\" height=\"72.0000\">\n"
        "<svg:image x=\"36.0000\" y=\"36.0000\" width=\"144.0000\" height=\"72.0000\" "
        "xlink:href=\"file:///tmp/img1.bmp\" />\n"
        "  </svg:pattern>\n"
        "</svg:defs>\n");
}

// The two fills hold the same bytes, yet each gets its own request, id and file. The shape then
// refers to the later one.
TEST(FillPattern, EachPatternSavesItsOwnImage) {
    FillWriter writer;
    const std::string first = writer.definitions(bitmapFill());
    const std::string second = writer.definitions(bitmapFill());
    EXPECT_EQ(writer.imageRequests(), 2);
    EXPECT_NE(first.find("id=\"img1\""), std::string::npos);
    EXPECT_NE(second.find("id=\"img2\""), std::string::npos);
    EXPECT_NE(second.find("file:///tmp/img2.bmp"), std::string::npos) << second;
    EXPECT_EQ(writer.fill(), "fill: url(#img2); ");
}

TEST(FillPattern, BitmapThatCannotBeWrittenFallsBackToItsColour) {
    // No type, no image, or the image store failed: no pattern, and the shape refers to none (not to
    // another shape's pattern, not to one that does not exist) but paints in its colour, if it has one.
    RVNGPropertyList noType = bitmapFill();
    noType.remove("librevenge:mime-type");
    RVNGPropertyList noImage = bitmapFill();
    noImage.remove("draw:fill-image");
    RVNGPropertyList coloured = noType;
    // Differs from noType by its colour alone, so that case shows the colour being used in place
    // of "none".
    coloured.insert("draw:fill-color", "#336699");
    const struct {
        const char* name;
        RVNGPropertyList style;
        bool imagesSaved;
        int imageRequests;
        const char* fill;
    } cases[] = {
        {"no type", noType, true, 0, "fill: none; "},
        {"no image", noImage, true, 0, "fill: none; "},
        {"no type, with a colour", coloured, true, 0, "fill: #336699; "},
        {"image store fails", bitmapFill(), false, 1, "fill: none; "},
    };
    for (const auto& c : cases) {
        FillWriter writer("", c.imagesSaved);
        // In the case where the store fails, this first fill fails too but still counts as one
        // request, hence the 1 + in the count below.
        writer.definitions(bitmapFill()); // an earlier shape's pattern, when images are saved
        // The text must be empty, without even an empty defs element.
        EXPECT_EQ(writer.definitions(c.style), "") << c.name;
        // A missing type or image is noticed before the store is asked, so those cases add no
        // request; a failing store has been asked, which adds one.
        EXPECT_EQ(writer.imageRequests(), 1 + c.imageRequests) << c.name;
        EXPECT_EQ(writer.fill(), c.fill) << c.name;
    }

    // A writer without any image store writes no pattern either, and a later pattern still gets the next id.
    RVNGStringVector pages;
    // Made without the function that saves images, so there is nothing to ask for a URL.
    DrawingSVG::RVNGSVGDrawingGenerator bare(pages, "");
    bare.setStyle(bitmapFill());
    bare.endPage();
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = pages[0].cstr();
    EXPECT_EQ(page.find("<pattern"), std::string::npos) << page;
    FillWriter writer;
    // A fill that comes to nothing uses up no id: the next good one is still img1.
    writer.definitions(noType);
    EXPECT_NE(writer.definitions(bitmapFill()).find("id=\"img1\""), std::string::npos);
    EXPECT_EQ(writer.fill(), "fill: url(#img1); ");
}

TEST(FillPattern, UrlIsEscaped) {
    RVNGStringVector pages;
    // The function returns the same URL whatever it is given, so the test controls the exact text
    // to be escaped. A bare ampersand in an attribute would make the page invalid XML.
    DrawingSVG::RVNGSVGDrawingGenerator writer(pages, "", [](const librevenge::RVNGProperty&) {
        return std::optional<std::string>("file:///tmp/a&b/x.bmp");
    });
    writer.setStyle(bitmapFill());
    // endPage puts the finished page into pages. The definitions are on it although no shape was
    // drawn, as setting the style writes them.
    writer.endPage();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::string(pages[0].cstr()).find("xlink:href=\"file:///tmp/a&amp;b/x.bmp\""),
              std::string::npos);
}
