/*
 * Sets styles on a generator and checks the two things they lead to: definitions such as filters,
 * gradients and markers written into the page, and the style attribute of the next shape.
 * StyleWriter separates the two by ending pages and cutting the text apart. Definition numbers
 * count up within one generator, so most tests start from a new writer and expect number 1, while
 * those on numbering reuse one on purpose. The last test drives a generator directly, since it
 * needs a whole page to feed to an XML parser.
 */
#include "svg/RVNGSVGDrawingGenerator.h"
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <librevenge/librevenge.h>
#include <libxml/parser.h>

#include <optional>
#include <string>

using librevenge::RVNG_PERCENT;
using librevenge::RVNG_POINT;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;
using librevenge::RVNGStringVector;

namespace {

// The probe shape for reading back a style. The numbers are inches; their values do not matter to
// these tests as long as the rectangle is complete enough to be drawn.
RVNGPropertyList rectangle() {
    RVNGPropertyList rect;
    rect.insert("svg:x", 1.0);
    rect.insert("svg:y", 1.0);
    rect.insert("svg:width", 2.0);
    rect.insert("svg:height", 1.0);
    return rect;
}

// Drives a writer through the public interface and hands back what styles
// wrote: the definitions (everything before the page's closing tags) and the
// style attribute of a rectangle drawn after the last style.
class StyleWriter {
  public:
    // The prefix reaches element names in the definitions, so a test that passes "svg" must expect
    // it there.
    explicit StyleWriter(const char* nmspace = "") : m_writer(nmspace) {}

    void setStyle(const RVNGPropertyList& style) { m_writer.generator.setStyle(style); }

    // The definitions written since the last page ended.
    std::string definitions() { return m_writer.contentBeforePageEnd(); }

    // The style attribute of a rectangle drawn now, without any definitions.
    std::string styleAttribute() {
        // The last style set outlives the page end, so the rectangle on the new page still carries
        // it. Definitions still waiting are discarded here; a test that wants both must call
        // definitions() first.
        m_writer.generator.endPage(); // flush the definitions
        m_writer.generator.drawRectangle(rectangle());
        const std::string page = definitions();
        // The cut runs from the attribute name to just before the closing slash, so the result
        // includes the quotes, as in style="". If the start is not found, the second search also
        // finds nothing and the whole page is returned as a readable failure text.
        const auto start = page.find("style=\"");
        const auto end = page.find("/>\n", start);
        if (start == std::string::npos || end == std::string::npos)
            return "<no style attribute in: " + page + ">";
        return page.substr(start, end - start);
    }

  private:
    svgtest::Writer m_writer;
};

// For styles that need only one setStyle call; the new writer keeps the numbers in any reference
// at 1.
std::string styleAttributeOf(const RVNGPropertyList& style) {
    StyleWriter writer;
    writer.setStyle(style);
    return writer.styleAttribute();
}

// The least that makes a shadow appear: visibility plus an opacity. Colour and offsets are left
// for the tests to add. The opacity is a fraction, so 0.5 means half.
RVNGPropertyList visibleShadow() {
    RVNGPropertyList style;
    style.insert("draw:shadow", "visible");
    style.insert("draw:shadow-opacity", 0.5, RVNG_PERCENT);
    return style;
}

// Returns everything setStyle wrote into the page, so a style that also has markers or a gradient
// brings those along too.
std::string shadowDefinition(const RVNGPropertyList& style) {
    StyleWriter writer;
    writer.setStyle(style);
    return writer.definitions();
}

// The colour matrix values of a shadow definition.
std::string matrixValues(const std::string& definition) {
    const std::string key = "values=\"";
    const auto start = definition.find(key);
    if (start == std::string::npos)
        return "<no matrix>";
    // The length is the position of the closing quote minus everything up to the first value, so
    // the result holds the bare numbers without quotes.
    return definition.substr(start + key.size(),
                             definition.find('"', start + key.size()) - start - key.size());
}

} // namespace

// Compares whole attributes, which fixes both the order of the declarations and what is missing.
// Without draw:stroke only width, cap and join are written, and colour and opacity are held back.
// A stroke of none also suppresses these two. A fill of none drops the rule and opacity, and a
// solid fill without a colour writes nothing.
TEST(StyleAttribute, DeclarationsInOrder) {
    // Each list is built by a lambda that is called on the spot, as entries are added by
    // statements and the table needs a finished value. In the last case "Solid" is not the
    // keyword, so the colour is written but the dash declaration that belongs to a solid stroke is
    // not.
    const struct {
        const char* name;
        RVNGPropertyList style;
        const char* attribute;
    } cases[] = {
        {"solid stroke, no fill",
         [] {
             RVNGPropertyList p;
             p.insert("draw:stroke", "solid");
             p.insert("svg:stroke-color", "#000000");
             p.insert("svg:stroke-width", 1.0, RVNG_POINT);
             p.insert("draw:fill", "none");
             return p;
         }(),
         "style=\"stroke-width: 1.0000; stroke: #000000; stroke-dasharray: none; fill: none; \""},
        {"empty style", RVNGPropertyList(), "style=\"\""},
        {"no draw:stroke: width, cap and join only",
         [] {
             RVNGPropertyList p;
             p.insert("svg:stroke-width", 0.5); // inches
             p.insert("svg:stroke-color", "#123456");
             p.insert("svg:stroke-opacity", 0.5, RVNG_PERCENT);
             p.insert("svg:stroke-linecap", "round");
             p.insert("svg:stroke-linejoin", "bevel");
             return p;
         }(),
         "style=\"stroke-width: 36.0000; stroke-linecap: round; stroke-linejoin: bevel; \""},
        {"stroke none hides colour and opacity",
         [] {
             RVNGPropertyList p;
             p.insert("draw:stroke", "none");
             p.insert("svg:stroke-color", "#123456");
             p.insert("svg:stroke-opacity", 0.5, RVNG_PERCENT);
             return p;
         }(),
         "style=\"\""},
        {"solid fill with rule and opacity",
         [] {
             RVNGPropertyList p;
             p.insert("draw:fill", "solid");
             p.insert("draw:fill-color", "#FF0000");
             p.insert("svg:fill-rule", "evenodd");
             p.insert("draw:opacity", 0.25, RVNG_PERCENT);
             return p;
         }(),
         "style=\"fill-rule: evenodd; fill: #FF0000; fill-opacity: 0.2500; \""},
        {"fill none drops the fill rule",
         [] {
             RVNGPropertyList p;
             p.insert("draw:fill", "none");
             p.insert("svg:fill-rule", "evenodd");
             p.insert("draw:opacity", 1.0, RVNG_PERCENT);
             return p;
         }(),
         "style=\"fill: none; \""},
        {"solid fill without colour",
         [] {
             RVNGPropertyList p;
             p.insert("draw:fill", "solid");
             return p;
         }(),
         "style=\"\""},
        {"text values are escaped",
         [] {
             RVNGPropertyList p;
             p.insert("draw:stroke", "solid");
             p.insert("svg:stroke-color", "a\"b");
             p.insert("svg:stroke-linecap", "<x>");
             p.insert("draw:fill", "solid");
             p.insert("draw:fill-color", "r&d");
             return p;
         }(),
         "style=\"stroke: a&quot;b; stroke-dasharray: none; stroke-linecap: &lt;x&gt;; fill: r&amp;d; \""},
        {"stroke keyword compared exactly",
         [] {
             RVNGPropertyList p;
             p.insert("draw:stroke", "Solid");
             p.insert("svg:stroke-color", "#000000");
             return p;
         }(),
         "style=\"stroke: #000000; \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styleAttributeOf(c.style), c.attribute) << c.name;
}

// The opacity is cut to an integer and left out when that gives 1. So 1.0, 1.5 and 1.99 all write
// nothing, whereas 0.5 becomes 0 and 2.0 becomes 2, and both are written with their full value.
TEST(StyleAttribute, StrokeOpacityComparedAsInteger) {
    const struct {
        double opacity;
        const char* written;
    } cases[] = {
        {0.5, "stroke-opacity: 0.5000; "}, {1.0, nullptr}, {1.5, nullptr}, {1.99, nullptr},
        {2.0, "stroke-opacity: 2.0000; "},
    };
    for (const auto& c : cases) {
        RVNGPropertyList style;
        style.insert("draw:stroke", "solid");
        style.insert("svg:stroke-opacity", c.opacity, librevenge::RVNG_GENERIC);
        const std::string attribute = styleAttributeOf(style);
        if (c.written)
            EXPECT_NE(attribute.find(c.written), std::string::npos) << c.opacity << ": " << attribute;
        else
            EXPECT_EQ(attribute.find("stroke-opacity"), std::string::npos) << c.opacity << ": " << attribute;
    }
}

// The list alternates dash and gap, first for dots1 and then for dots2. A percentage is a multiple
// of the stroke width, so 2.0 of 2 pt gives 4, and a missing length or distance falls back to the
// width itself. Without a width, one point takes its place: 3.0 gives 3. Counts that are absent or
// negative add no entries.
TEST(StyleAttribute, DashList) {
    const struct {
        const char* name;
        RVNGPropertyList extra;
        const char* dashes;
    } cases[] = {
        {"percent of a 2 pt stroke",
         [] {
             RVNGPropertyList p;
             p.insert("draw:dots1", 1);
             p.insert("draw:dots2", 1);
             p.insert("draw:dots1-length", 2.0, RVNG_PERCENT);
             p.insert("svg:stroke-width", 2.0, RVNG_POINT);
             return p;
         }(),
         "stroke-dasharray: 4.0000, 2.0000, 2.0000, 2.0000; "},
        {"second dashes only, no leading separator",
         [] {
             RVNGPropertyList p;
             p.insert("draw:dots1", 0);
             p.insert("draw:dots2", 2);
             p.insert("draw:dots2-length", 0.1); // inches
             p.insert("draw:distance", 6.0, RVNG_POINT);
             return p;
         }(),
         "stroke-dasharray: 7.2000, 6.0000, 7.2000, 6.0000; "},
        {"without a width dashes measure one point",
         [] {
             RVNGPropertyList p;
             p.insert("draw:dots1", 2);
             p.insert("draw:dots1-length", 3.0, RVNG_PERCENT);
             p.insert("draw:distance", 1440.0, librevenge::RVNG_TWIP);
             return p;
         }(),
         "stroke-dasharray: 3.0000, 72.0000, 3.0000, 72.0000; "},
        {"no counts", RVNGPropertyList(), "stroke-dasharray: ; "},
        {"negative counts",
         [] {
             RVNGPropertyList p;
             p.insert("draw:dots1", -3);
             p.insert("draw:dots2", -1);
             return p;
         }(),
         "stroke-dasharray: ; "},
    };
    for (const auto& c : cases) {
        // Works on a copy, since the table is constant and the dash keyword is common to all
        // cases.
        RVNGPropertyList style = c.extra;
        style.insert("draw:stroke", "dash");
        const std::string attribute = styleAttributeOf(style);
        EXPECT_NE(attribute.find(c.dashes), std::string::npos) << c.name << ": " << attribute;
        // Position 7 is right behind the opening style=" text, so a stroke width must be the first
        // declaration. Without a width in the input it must not appear at all, even though the
        // dashes were measured with a default.
        EXPECT_EQ(attribute.find("stroke-width"), c.extra["svg:stroke-width"] ? 7 : std::string::npos)
            << c.name;
    }
}

// Shows one shadow in full. The x offset of 0.1 in becomes 7.2 points and the y offset stays at
// -2. The colour FF8000 gives 255 / 255 = 1, 128 / 255 = 0.5020 and 0, each in the last column of
// its matrix row.
TEST(StyleShadowFilter, WholeDefinitionWithoutTrailingLineFeed) {
    RVNGPropertyList style = visibleShadow();
    style.insert("draw:shadow-color", "#FF8000");
    style.insert("draw:shadow-offset-x", 0.1);
    style.insert("draw:shadow-offset-y", -2.0, RVNG_POINT);
    StyleWriter writer("svg");
    writer.setStyle(style);
    EXPECT_EQ(writer.definitions(),
              "<svg:defs>\n"
              "<svg:filter filterUnits=\"userSpaceOnUse\" id=\"shadow1\">"
              "<svg:feOffset in=\"SourceGraphic\" result=\"offset\" dx=\"7.2000\" dy=\"-2.0000\" />"
              "<svg:feColorMatrix in=\"offset\" result=\"offset-color\" type=\"matrix\" values=\""
              "0 0 0 0 1.0000 0 0 0 0 0.5020 0 0 0 0 0.0000 0 0 0 0.5000 0\"/>"
              "<svg:feMerge><svg:feMergeNode in=\"offset-color\" /><svg:feMergeNode in=\"SourceGraphic\" />"
              "</svg:feMerge></svg:filter></svg:defs>");
}

// A colour counts only in the long form with a leading hash; names, short hex and a missing colour
// give black. Hex digits are read up to the first other character and taken as one number, so
// 00FFzz is 255 and lands in blue. The alpha is the shadow opacity divided by the fill opacity:
// 0.5 / 0.5 = 1, and 0.5 / 1 = 0.5.
TEST(StyleShadowFilter, ColourAndAlpha) {
    const struct {
        const char* name;
        const char* colour; // nullptr: absent
        double opacity;     // < 0: "draw:opacity" absent
        const char* values;
    } cases[] = {
        {"orange", "#FF8000", -1, "0 0 0 0 1.0000 0 0 0 0 0.5020 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        {"named colour is black", "red", -1, "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        {"no colour is black", nullptr, -1, "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        {"short hex is black", "#FFF", -1, "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        {"hex digits at the start", "#0000zz", -1,
         "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        {"partial hex", "#00FFzz", -1, "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 1.0000 0 0 0 0.5000 0"},
        {"half fill opacity doubles the alpha", "#000000", 0.5,
         "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 1.0000 0"},
        {"full fill opacity", "#000000", 1.0, "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
        // Dividing by a zero fill opacity would write "inf" into the matrix.
        {"zero fill opacity keeps the alpha", "#000000", 0.0,
         "0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0.5000 0"},
    };
    // Each case has its own writer through shadowDefinition(), so only one matrix is in the text
    // that is searched.
    for (const auto& c : cases) {
        RVNGPropertyList style = visibleShadow();
        if (c.colour)
            style.insert("draw:shadow-color", c.colour);
        if (c.opacity >= 0)
            style.insert("draw:opacity", c.opacity, RVNG_PERCENT);
        EXPECT_EQ(matrixValues(shadowDefinition(style)), c.values) << c.name;
    }
}

// A visible shadow without an opacity writes no filter, and so the shape must not refer to one.
// The reference depends on the latest style alone, not on whether the page already holds a filter.
TEST(StyleShadowFilter, ReferencesOnlyAShadowWrittenForThisStyle) {
    RVNGPropertyList noOpacity;
    noOpacity.insert("draw:shadow", "visible");
    {
        StyleWriter writer;
        writer.setStyle(noOpacity);
        EXPECT_EQ(writer.definitions(), "");
        EXPECT_EQ(writer.styleAttribute(), "style=\"\"");
    }
    {
        StyleWriter writer;
        writer.setStyle(visibleShadow());
        EXPECT_EQ(writer.styleAttribute(), "style=\"filter:url(#shadow1); \"");
        writer.setStyle(visibleShadow());
        // The second shadow is defined as number 2, then this style replaces it before anything is
        // drawn. The definition stays in the page, but the rectangle must not pick up its
        // reference.
        writer.setStyle(noOpacity);
        const std::string defs = writer.definitions();
        EXPECT_NE(defs.find("id=\"shadow2\""), std::string::npos) << defs;
        EXPECT_EQ(writer.styleAttribute(), "style=\"\"");
    }
    RVNGPropertyList hidden = visibleShadow();
    // Inserting under the same name replaces the earlier "visible"; the opacity is still there, so
    // only the keyword decides.
    hidden.insert("draw:shadow", "hidden");
    EXPECT_EQ(shadowDefinition(hidden), "");
    EXPECT_EQ(styleAttributeOf(hidden), "style=\"\"");
}

// The shadow definition ends without a line feed, while others end with one. The marker that
// follows therefore starts right behind the closing tag, and this fixes that spot in the output.
TEST(StyleShadowFilter, NextMarkupContinuesOnTheSameLine) {
    RVNGPropertyList style = visibleShadow();
    style.insert("draw:marker-start-path", "M 0 0");
    const std::string defs = shadowDefinition(style);
    EXPECT_NE(defs.find("</defs><defs>\n<marker id=\"startMarker1\""), std::string::npos) << defs;
}

// The arrow drawn is the same whatever path the style gives: the property only says that a marker
// is wanted. The start arrow is the mirror image of the end arrow, with its reference point at 9
// instead of 1.
TEST(StyleMarkers, DefinitionsAndReferences) {
    RVNGPropertyList style;
    style.insert("draw:marker-start-path", "m10 0-10 30h20z");
    style.insert("draw:marker-end-path", "m10 0-10 30h20z");
    StyleWriter writer("svg");
    writer.setStyle(style);
    EXPECT_EQ(
        writer.definitions(),
        "<svg:defs>\n"
        "<svg:marker id=\"startMarker1\"  markerUnits=\"strokeWidth\" orient=\"auto\" markerWidth=\"8\" "
        "markerHeight=\"6\"\n"
        " viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\">\n"
        "<svg:polyline points=\"10,0 0,5 10,10 9,5\" fill=\"solid\" />\n"
        "</svg:marker>\n"
        "</svg:defs>\n"
        "<svg:defs>\n"
        "<svg:marker id=\"endMarker1\"  markerUnits=\"strokeWidth\" orient=\"auto\" markerWidth=\"8\" "
        "markerHeight=\"6\"\n"
        " viewBox=\"0 0 10 10\" refX=\"1\" refY=\"5\">\n"
        "<svg:polyline points=\"0,0 10,5 0,10 1,5\" fill=\"solid\" />\n"
        "</svg:marker>\n"
        "</svg:defs>\n");

    // Identical styles still define new markers; the shape names the latest.
    RVNGPropertyList startOnly;
    // An empty path still asks for a marker, since only the presence of the property counts.
    startOnly.insert("draw:marker-start-path", "");
    writer.setStyle(startOnly);
    const std::string defs = writer.definitions();
    EXPECT_NE(defs.find("id=\"startMarker2\""), std::string::npos) << defs;
    EXPECT_EQ(defs.find("endMarker"), std::string::npos) << defs;
    EXPECT_EQ(writer.styleAttribute(), "style=\"marker-start: url(#startMarker2); \"");

    writer.setStyle(style);
    // Start and end markers are counted separately. The start has been defined three times and the
    // end only twice, because the style in between had no end marker, so the numbers here are 3
    // and 2.
    EXPECT_EQ(writer.styleAttribute(),
              "style=\"marker-start: url(#startMarker3); marker-end: url(#endMarker2); \"");
}

// Combines a shadow, a gradient and a marker in one style. The definitions must come in that
// order, whatever order the properties were inserted in, and each needs its own reference in the
// shape's attribute.
TEST(StyleSetStyle, DefinitionOrderAndCombinedAttribute) {
    RVNGPropertyList style = visibleShadow();
    style.insert("draw:fill", "gradient");
    style.insert("draw:start-color", "#FF0000");
    style.insert("draw:end-color", "#0000FF");
    style.insert("draw:angle", 90.0, librevenge::RVNG_GENERIC);
    style.insert("draw:marker-end-path", "M 0 0");
    style.insert("draw:opacity", 0.5, RVNG_PERCENT);
    style.insert("draw:stroke", "solid");
    StyleWriter writer;
    writer.setStyle(style);
    const std::string defs = writer.definitions();
    const auto shadow = defs.find("<filter");
    const auto gradient = defs.find("<linearGradient");
    const auto marker = defs.find("<marker");
    // These stop the test if a definition is missing, because the comparisons below would say
    // nothing useful about a position that was not found.
    ASSERT_NE(shadow, std::string::npos) << defs;
    ASSERT_NE(gradient, std::string::npos) << defs;
    ASSERT_NE(marker, std::string::npos) << defs;
    EXPECT_LT(shadow, gradient);
    EXPECT_LT(gradient, marker);
    // Read after definitions(), which has already ended the page. The references still name the
    // same numbers, and filter stands between fill and fill-opacity.
    EXPECT_EQ(writer.styleAttribute(),
              "style=\"stroke-dasharray: none; fill: url(#grad1); filter:url(#shadow1); "
              "fill-opacity: 0.5000; marker-end: url(#endMarker1); \"");
}

// Hostile text values must not break the page: with every kind of definition
// and every escaped value in it, the page still parses as namespaced XML.
TEST(StyleSetStyle, PageWithEveryDefinitionParses) {
    // The generator is used directly here, because the page must keep its closing tags and the
    // store has to return a URL that itself needs escaping.
    RVNGStringVector pages;
    DrawingSVG::RVNGSVGDrawingGenerator writer(pages, "svg", [](const librevenge::RVNGProperty&) {
        return std::optional<std::string>("file:///tmp/a&b\"c.bmp");
    });
    RVNGPropertyList page;
    page.insert("svg:width", 1.0);
    page.insert("svg:height", 1.0);
    // Opens the root element; the other style tests go without it, but a parser needs the start
    // tag that matches the page end.
    writer.startPage(page);

    // Puts markup characters into the text values of the first style: stroke colour, cap, join,
    // fill rule and the centre and colours of a radial gradient. A rectangle after each setStyle
    // brings the resulting attribute into the page as well.
    RVNGPropertyList style = visibleShadow();
    style.insert("draw:shadow-color", "#FF8000");
    style.insert("draw:stroke", "dash");
    style.insert("draw:dots1", 2);
    style.insert("svg:stroke-color", "\"'<&>");
    style.insert("svg:stroke-linecap", "a\"b");
    style.insert("svg:stroke-linejoin", "a<b");
    style.insert("svg:fill-rule", "x&y");
    style.insert("draw:marker-start-path", "M 0 0");
    style.insert("draw:marker-end-path", "M 0 0");
    style.insert("draw:fill", "gradient");
    style.insert("draw:style", "radial");
    style.insert("svg:cx", "1\"");
    style.insert("draw:start-color", "<red>");
    style.insert("draw:end-color", "&blue");
    writer.setStyle(style);
    writer.drawRectangle(rectangle());

    // The same list is changed and used again, so the hostile values stay in force. Now the
    // gradient is axial and takes an explicit stop whose colour holds both kinds of quote.
    style.insert("draw:style", "axial");
    RVNGPropertyListVector stops;
    RVNGPropertyList entry;
    entry.insert("svg:offset", 0.0, RVNG_PERCENT);
    entry.insert("svg:stop-color", "'\"");
    stops.append(entry);
    style.insert("svg:linearGradient", stops);
    writer.setStyle(style);
    writer.drawRectangle(rectangle());

    // The third round swaps the gradient for an image fill, which brings the store's URL into the
    // page.
    style.insert("draw:fill", "bitmap");
    style.insert("librevenge:mime-type", "image/png");
    // The cast selects the overload that takes raw bytes with a length; a plain string literal
    // would be stored as text. Three letters are enough, as no one decodes the image here.
    style.insert("draw:fill-image", reinterpret_cast<const unsigned char*>("PNG"), 3);
    writer.setStyle(style);
    writer.drawRectangle(rectangle());
    writer.endPage();

    ASSERT_EQ(pages.size(), 1u);
    // The fit-to-content script follows the root element, so the page needs a
    // container, as the XHTML document gives it, to be one XML document.
    const std::string text = pages[0].cstr();
    // The container also declares the svg prefix for the elements inside it.
    const std::string wrapped = "<page xmlns:svg=\"http://www.w3.org/2000/svg\">" + text + "</page>";
    // Without the recover option, libxml2 returns null for text that is not well formed, and that
    // is what the test looks for. Its own messages are switched off, so a failure shows up through
    // the expectation below, which prints the page.
    xmlDocPtr doc = xmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), "page.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << text;
    if (doc)
        xmlFreeDoc(doc);
    // Parsing alone would also succeed if the values had simply been dropped, so this checks that
    // the stroke colour arrived with all five special characters turned into entities.
    EXPECT_NE(text.find("stroke: &quot;&apos;&lt;&amp;&gt;; "), std::string::npos) << text;
}
