/*
 * Feeds small XHTML and SVG documents to the page extraction and checks what comes out: which
 * elements become pages, in what order, and with which name, namespaces, attributes and inner
 * markup. Text that is not well-formed must give an error and no pages, and an external entity
 * must not bring a file's content into a page. The helpers from the render tests supply the
 * surrounding document and the page element, so each test writes only the part it is about.
 */
#include "document/XhtmlPages.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace render_test;
using pictavo::document::SvgPageSource;
using pictavo::document::XhtmlPages;

namespace {

// Prefix and address must match as one pair; an empty prefix stands for the default namespace.
bool declares(const SvgPageSource& page, const std::string& prefix, const std::string& uri) {
    return std::find(page.namespaces.begin(), page.namespaces.end(), SvgPageSource::Pair{prefix, uri}) !=
           page.namespaces.end();
}

} // namespace

TEST(XhtmlPages, LiftsPagesInOrderWithEveryNamespaceInScope) {
    const std::string text = xhtmlDocument({svgPage("<g id=\"first\"/>\n"), svgPage("<g id=\"second\"/>\n"),
                                            svgPage("<text>caf\xC3\xA9 &amp; &lt;b&gt;</text>\n")});
    std::vector<SvgPageSource> pages;
    std::string error;
    ASSERT_TRUE(XhtmlPages::extract(text, pages, error)) << error;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].content.find("id=\"first\""), std::string::npos);
    EXPECT_NE(pages[1].content.find("id=\"second\""), std::string::npos);
    // Text is kept as UTF-8 and stays escaped.
    EXPECT_NE(pages[2].content.find("caf\xC3\xA9 &amp; &lt;b&gt;"), std::string::npos);

    const SvgPageSource& page = pages[0];
    EXPECT_EQ(page.elementName, "svg");
    EXPECT_TRUE(page.hasRootGroup);
    EXPECT_TRUE(declares(page, "", kSvgNamespace));
    EXPECT_TRUE(declares(page, "svg", kSvgNamespace)); // from the html element, needed by the root group
    EXPECT_TRUE(declares(page, "xlink", "http://www.w3.org/1999/xlink"));
    const std::vector<SvgPageSource::Pair> attributes = {
        {"id", "svgRoot"}, {"version", "1.1"}, {"width", "612.0000"}, {"height", "792.0000"}};
    EXPECT_EQ(page.attributes, attributes);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the content begins with the root group, line break included, and that the svg start tag is
    // not part of it.
    EXPECT_EQ(page.content.rfind("\n<svg:g id=\"rootGroup\">", 0), 0u) << page.content;
    // The script stands after the page, outside it.
    EXPECT_EQ(page.content.find("script"), std::string::npos);
}

TEST(XhtmlPages, OnlyOutermostSvgElementsOfTheSvgNamespaceArePages) {
    // The inner svg is in the SVG namespace too, so only its depth keeps it from counting as a
    // second page.
    const std::string nested =
        svgPage("<svg x=\"10\" width=\"5\" height=\"5\"><rect width=\"5\" height=\"5\"/></svg>\n");
    const std::string text = xhtmlDocument({nested}) + "";
    std::vector<SvgPageSource> pages;
    std::string error;
    ASSERT_TRUE(XhtmlPages::extract(text, pages, error)) << error;
    EXPECT_EQ(pages.size(), 1u);

    // An svg element outside the SVG namespace (here in the XHTML one) is not drawn by a browser.
    const std::string foreign = xhtmlDocument({"<svg width=\"10\" height=\"10\"/>"});
    // A document without pages is a success with an empty list, not an error. The list still holds
    // the page from before, so this also shows that each call starts it afresh.
    ASSERT_TRUE(XhtmlPages::extract(foreign, pages, error)) << error;
    EXPECT_TRUE(pages.empty());

    // A plain SVG document is one page.
    ASSERT_TRUE(XhtmlPages::extract("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:rect/></svg:svg>",
                                    pages, error));
    ASSERT_EQ(pages.size(), 1u);
    // The name keeps its prefix, because the end tag is made from it and must match the start tag.
    EXPECT_EQ(pages[0].elementName, "svg:svg");
    EXPECT_FALSE(pages[0].hasRootGroup);
    EXPECT_EQ(pages[0].endTag(), "</svg:svg>");
}

TEST(XhtmlPages, MalformedTextIsRefusedWithItsLine) {
    const std::string page = svgPage("<rect width=\"1\" height=\"1\"/>\n");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"mismatched end tag", xhtmlDocument({page}) + "</body>"},
        {"cut off", xhtmlDocument({page}).substr(0, 600)},
        {"not UTF-8", xhtmlDocument({svgPage("<text>caf\xE9</text>\n")})},
        {"undeclared prefix", xhtmlDocument({svgPage("<foo:rect/>\n")})},
    };
    for (const auto& c : cases) {
        // Starts with one page in the list, so finding it empty proves that a failure clears it.
        std::vector<SvgPageSource> pages(1);
        std::string error;
        EXPECT_FALSE(XhtmlPages::extract(c.text, pages, error)) << c.name;
        EXPECT_TRUE(pages.empty()) << c.name;
        EXPECT_NE(error.find("not well-formed"), std::string::npos) << c.name << ": " << error;
        // Only the empty text may be refused without naming a line.
        if (!c.text.empty()) {
            EXPECT_NE(error.find("line "), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(XhtmlPages, ExternalEntitiesAreNeverRead) {
    TempFolder folder;
    const auto secret = folder.path() / "secret.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // extraction runs.
    std::ofstream(secret) << "TOPSECRET";
    const auto declarations = folder.path() / "decl.ent";
    std::ofstream(declarations) << "<!ENTITY leak \"TOPSECRET\">";

    std::string text = xhtmlDocument({svgPage("<text>&x;</text>\n")});
    const std::string doctypeEnd = "xhtml1-strict.dtd\">";
    // Reopens the document type declaration to add an internal subset. The page's text refers to
    // x, so its content would show the file's words if the entity were loaded. Should the helper's
    // declaration ever end differently, find gives npos and replace throws, rather than testing a
    // document without entities.
    text.replace(text.find(doctypeEnd), doctypeEnd.size(),
                 "xhtml1-strict.dtd\" [<!ENTITY x SYSTEM \"file://" + secret.string() +
                     "\"><!ENTITY % p SYSTEM \"file://" + declarations.string() + "\"> %p;]>");
    std::vector<SvgPageSource> pages;
    std::string error;
    // The entity left unread is no error: the page must still come out.
    ASSERT_TRUE(XhtmlPages::extract(text, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].content.find("TOPSECRET"), std::string::npos) << pages[0].content;
}
