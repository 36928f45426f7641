#include "document/XhtmlPages.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace render_test;
using pictavo::document::SvgPageSource;
using pictavo::document::XhtmlPages;

// The writer puts each run on a line of its own and a blank between words in
// a span of its own; the words must come out with one blank between them.
TEST(TextWhitespace, CollapsesAcrossSpansLikeTheWebView) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<text x=\"0\" y=\"0\">\n<tspan>\nAlpha</tspan>\n<tspan>\n "
         "\n</tspan>\n<tspan>\nBeta</tspan>\n</text>",
         "<text x=\"0\" y=\"0\" xml:space=\"preserve\"><tspan>Alpha</tspan><tspan> "
         "</tspan><tspan>Beta</tspan></text>"},
        {"<text>  a\t\tb  <tspan>  c </tspan> </text>",
         "<text xml:space=\"preserve\">a b <tspan>c</tspan></text>"},
        {"<text>\n</text>", "<text xml:space=\"preserve\"></text>"},
        {"<text>x&amp;<tspan>\n&lt;y</tspan></text>",
         "<text xml:space=\"preserve\">x&amp;<tspan>&lt;y</tspan></text>"},
        // A text whose blanks the writer keeps as typed (its lines) is left alone.
        {"<text xml:space=\"preserve\"><tspan x=\"1\" y=\"2\">  a  </tspan><tspan x=\"1\" y=\"9\"> "
         "b</tspan></text>",
         "<text xml:space=\"preserve\"><tspan x=\"1\" y=\"2\">  a  </tspan><tspan x=\"1\" y=\"9\"> "
         "b</tspan></text>"},
    };
    for (const auto& c : cases) {
        std::vector<SvgPageSource> pages;
        std::string error;
        ASSERT_TRUE(XhtmlPages::extract(xhtmlDocument({svgPage(c.text)}), pages, error)) << error;
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].content.find(c.expected), std::string::npos) << c.text << "\n" << pages[0].content;
    }
}
