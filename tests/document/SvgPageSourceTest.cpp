/*
 * Builds one page by hand and checks the exact markup it is written back as: its start tag as it
 * stands, fitted to a rectangle, and without its scaling, then the whole document. The checks
 * share that page and run in order, since attributes added midway change what the later ones see.
 */
#include "document/SvgPageSource.h"

#include <gtest/gtest.h>

using pictavo::document::SvgPageSource;

TEST(SvgPageSource, StartTagDeclaresNamespacesAndFitsToTheContentBox) {
    SvgPageSource page;
    page.elementName = "svg";
    page.namespaces = {{"", "http://www.w3.org/2000/svg"}, {"svg", "http://www.w3.org/2000/svg"}};
    // The title holds what cannot stand raw in a quoted value; an unescaped line break would be
    // read back as a blank.
    page.attributes = {{"id", "svgRoot"}, {"width", "612.0000"}, {"title", "a<\"b\"> & c\n"}};
    page.content = "<svg:g id=\"rootGroup\"/>";

    EXPECT_EQ(page.startTag(),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
              "id=\"svgRoot\" width=\"612.0000\" title=\"a&lt;&quot;b&quot;&gt; &amp; c&#10;\">");
    // Width is replaced in place, height and viewBox are added; numbers as short as they can be.
    EXPECT_EQ(
        page.startTag(pictavo::Rect{-0.5, 0, 100, 20.25}),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" id=\"svgRoot\" "
        "width=\"100\" title=\"a&lt;&quot;b&quot;&gt; &amp; c&#10;\" height=\"20.25\" "
        "viewBox=\"-0.5 0 100 20.25\">");
    // Only these two may go: the width stays.
    page.attributes.emplace_back("viewBox", "0 0 10 10");
    page.attributes.emplace_back("preserveAspectRatio", "none");
    EXPECT_EQ(page.unscaledStartTag(),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
              "id=\"svgRoot\" width=\"612.0000\" title=\"a&lt;&quot;b&quot;&gt; &amp; c&#10;\">");
    EXPECT_EQ(page.document(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" +
                                   page.startTag() + "<svg:g id=\"rootGroup\"/></svg>\n");
}
