// The page writer writes a face's family alone and its style words as the weight, width and slant they
// name; a name that is a family of our table stays whole.
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace svgtest;

namespace {

// Writes one span with a fresh writer and returns the first line of the finished page. The tests
// compare that whole line, so the order of the attributes and the space before the closing bracket
// count too.
std::string spanTag(const librevenge::RVNGPropertyList& span) {
    Writer w;
    w.generator.openSpan(span);
    const std::string page = w.finish();
    return page.substr(0, page.find('\n'));
}

} // namespace

// Style words come off the end of the name. In "Source Sans Pro Semi Bold Condensed", Condensed
// gives the stretch, Semi Bold together the weight 600, and the rest is the family. A weight in
// the name replaces fo:font-weight, but a name with a slant alone leaves the run's weight in
// place.
TEST(FaceNames, StyleWordsBecomeWeightWidthAndSlant) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList span;
        const char* tag;
    } cases[] = {
        {"no style words: the bytes as before",
         props({{"style:font-name", "Arial"}, {"fo:font-weight", "bold"}}),
         "<tspan font-family=\"Arial\" font-weight=\"bold\" >"},
        {"semibold", props({{"style:font-name", "Poppins SemiBold"}}),
         "<tspan font-family=\"Poppins\" font-weight=\"600\" >"},
        {"the name's weight wins over the run's",
         props({{"style:font-name", "Open Sans Extrabold"}, {"fo:font-weight", "bold"}}),
         "<tspan font-family=\"Open Sans\" font-weight=\"800\" >"},
        {"regular names nothing, italic the slant",
         props({{"style:font-name", "Monotype Corsiva Regular Italic"}, {"fo:font-weight", "bold"}}),
         "<tspan font-family=\"Monotype Corsiva\" font-style=\"italic\" font-weight=\"bold\" >"},
        {"a family of its own, with the weight it stands for", props({{"style:font-name", "Arial Black"}}),
         "<tspan font-family=\"Arial Black\" font-weight=\"900\" >"},
        {"words off a whole family", props({{"style:font-name", "Arial Black Italic"}}),
         "<tspan font-family=\"Arial Black\" font-style=\"italic\" font-weight=\"900\" >"},
        {"two-word weight and a width",
         props({{"style:font-name", "Source Sans Pro Semi Bold Condensed"}, {"fo:font-size", pt(9)}}),
         "<tspan font-family=\"Source Sans Pro\" font-weight=\"600\" font-stretch=\"condensed\" "
         "font-size=\"9.0000\" >"},
        {"a width alone", props({{"style:font-name", "Roboto Extra Condensed"}}),
         "<tspan font-family=\"Roboto\" font-stretch=\"extra-condensed\" >"},
        {"a name of style words alone is a family", props({{"style:font-name", "Black"}}),
         "<tspan font-family=\"Black\" >"},
        {"a style word twice: the second stays in the family", props({{"style:font-name", "Foo Bold Bold"}}),
         "<tspan font-family=\"Foo Bold\" font-weight=\"700\" >"},
        {"a defined style's name", props({{"librevenge:span-id", 3}}), "<tspan >"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spanTag(c.span), c.tag) << c.name;
}

// Names from a damaged or hostile drawing: the page stays well-formed XML of one line per tag, the
// family bounded.
TEST(FaceNames, BadNamesStayValid) {
    // Control characters act as spaces: byte 1 splits "Ar ial", and the line break sets Bold
    // apart, so it is still read as the weight 700.
    EXPECT_EQ(spanTag(props({{"style:font-name", "Ar\x01ial\nBold\x7f"}})),
              "<tspan font-family=\"Ar ial\" font-weight=\"700\" >");
    // Nothing is left of this name once blanks and control characters are gone, so no family is
    // written, but the size still is.
    EXPECT_EQ(spanTag(props({{"style:font-name", " \t\x02 "}, {"fo:font-size", pt(8)}})),
              "<tspan font-size=\"8.0000\" >");
    EXPECT_EQ(spanTag(props({{"style:font-name", ""}})), "<tspan >");
    // A family of 10000 letters is cut to 100 and ends in an ellipsis, the three bytes E2 80 A6.
    const std::string tag = spanTag(props({{"style:font-name", std::string(10000, 'x')}}));
    EXPECT_EQ(tag, "<tspan font-family=\"" + std::string(100, 'x') + "\xE2\x80\xA6\" >");
    // The valid two-byte letter stays, the stray byte FF becomes the replacement character U+FFFD
    // (EF BF BD), and the angle brackets are escaped.
    EXPECT_EQ(spanTag(props({{"style:font-name", "Caf\xC3\xA9 \xFF<b>"}})),
              "<tspan font-family=\"Caf\xC3\xA9 \xEF\xBF\xBD&lt;b&gt;\" >");
}
