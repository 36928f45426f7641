#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace svgtest;

namespace {

// The svg: prefix here is fixed text. It stands even when the writer has no prefix, whereas layers
// and groups take theirs from the writer.
const std::string kRootGroup = "<svg:g id=\"rootGroup\">\n";

// The size lands between a blank and " >", so an empty size leaves two blanks there. A width
// brings its own trailing blank and a height does not, which callers must copy exactly.
std::string rootTag(const std::string& size) {
    return "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           size + " >\n";
}

} // namespace

// Spelled out in full, so this test does not rest on rootTag or kPageEnd. The padding blanks
// inside the script are part of the expected text.
TEST(PageStructure, LetterPageIsFramedAndScripted) {
    Writer w;
    // Lengths are written in points, 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    w.generator.startPage(props({{"svg:width", in(8.5)}, {"svg:height", in(11)}}));
    const std::string page = w.finish();
    EXPECT_EQ(page, "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"612.0000\" height=\"792.0000\" >\n"
                    "<svg:g id=\"rootGroup\">\n"
                    "</svg:g>\n"
                    "</svg>\n"
                    "<svg:script><![CDATA[                                  \n"
                    "var svgElement = document.getElementById(\"svgRoot\"); \n"
                    "var gElement = document.getElementById(\"rootGroup\"); \n"
                    "var b = gElement.getBBox();                            \n"
                    "svgElement.setAttribute(\"width\", b.width);           \n"
                    "svgElement.setAttribute(\"height\", b.height);         \n"
                    "svgElement.setAttribute(\"viewBox\", [b.x,b.y,b.width,b.height]); \n"
                    "]]></svg:script>                                       \n");
    EXPECT_EQ(w.pages.size(), 1u);
}

TEST(PageStructure, RootSizeAttributes) {
    // Width and height are each optional on their own. Twips are twentieths of a point, so 1440
    // gives 72. Four decimals are kept: -0.00004 pt rounds to zero and loses its sign, while
    // -0.0001 pt survives with it.
    const struct {
        const char* name;
        librevenge::RVNGPropertyList page;
        std::string size;
    } cases[] = {
        {"none", props({}), ""}, // two blanks before ">"
        {"width only", props({{"svg:width", in(1)}}), "width=\"72.0000\" "},
        {"height only", props({{"svg:height", in(1)}}), "height=\"72.0000\""},
        {"points", props({{"svg:width", pt(20)}, {"svg:height", pt(20)}}),
         "width=\"20.0000\" height=\"20.0000\""},
        {"twips", props({{"svg:width", twip(1440)}, {"svg:height", twip(720)}}),
         "width=\"72.0000\" height=\"36.0000\""},
        {"tiny", props({{"svg:width", in(0.00004 / 72)}, {"svg:height", in(-0.00004 / 72)}}),
         "width=\"0.0000\" height=\"0.0000\""},
        {"just above rounding", props({{"svg:width", in(-0.0001 / 72)}}), "width=\"-0.0001\" "},
    };
    for (const auto& c : cases) {
        Writer w;
        w.generator.startPage(c.page);
        EXPECT_EQ(w.finish(), rootTag(c.size) + kRootGroup + kPageEnd) << c.name;
    }
}

TEST(PageStructure, NamespacePrefixesBuiltElementsOnly) {
    // With a prefix the SVG namespace is declared as xmlns:svg instead of as the default one, and
    // the root, layer and group tags carry the prefix.
    Writer w("svg");
    w.generator.startPage(props({{"svg:width", in(1)}, {"svg:height", in(2)}}));
    w.generator.startLayer(props({}));
    w.generator.openGroup(props({}));
    w.generator.closeGroup();
    w.generator.endLayer();
    EXPECT_EQ(w.finish(),
              "<svg:svg id=\"svgRoot\" version=\"1.1\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"72.0000\" height=\"144.0000\" >\n"
              "<svg:g id=\"rootGroup\">\n"
              "<svg:g id=\"Layer1000\" >\n"
              "<svg:g id=\"Group1000\" >\n"
              "</svg:g>\n"
              "</svg:g>\n" +
                  kPrefixedPageEnd);
}

TEST(PageStructure, LayerNames) {
    Writer w;
    // The id comes from draw:layer if present, then from svg:id, and only then from the counter,
    // which starts at 1000.
    w.generator.startLayer(props({}));
    w.generator.startLayer(props({{"draw:layer", "Background"}}));
    w.generator.startLayer(props({{"svg:id", "7"}}));
    w.generator.startLayer(props({{"draw:layer", "Top"}, {"svg:id", "8"}}));
    // Both the id and the fill rule are attribute values, so markup characters are escaped in
    // each.
    w.generator.startLayer(props({{"draw:layer", "A&B \"x\" <y>"}, {"svg:fill-rule", "evenodd"}}));
    // Four named layers came in between, yet this one is Layer1001: only unnamed layers use up a
    // number.
    w.generator.startLayer(props({{"svg:fill-rule", "a'b&c"}}));
    w.generator.startLayer(props({{"draw:layer", 3}}));
    // One end for seven starts gives one closing tag; the generator does not balance the others.
    w.generator.endLayer();
    EXPECT_EQ(w.finish(), "<g id=\"Layer1000\" >\n"
                          "<g id=\"LayerBackground\" >\n"
                          "<g id=\"Layer7\" >\n"
                          "<g id=\"LayerTop\" >\n"
                          "<g id=\"LayerA&amp;B &quot;x&quot; &lt;y&gt;\" fill-rule=\"evenodd\" >\n"
                          "<g id=\"Layer1001\" fill-rule=\"a&apos;b&amp;c\" >\n"
                          "<g id=\"Layer3\" >\n"
                          "</g>\n" +
                              kPageEnd);
}

TEST(PageStructure, GroupAndLayerNumbersRunOnAcrossPages) {
    Writer w;
    w.generator.startPage(props({}));
    // Groups, unlike layers, ignore svg:id and are numbered regardless.
    w.generator.openGroup(props({{"svg:id", "ignored"}}));
    w.generator.openGroup(props({}));
    w.generator.closeGroup();
    w.generator.closeGroup();
    w.generator.startLayer(props({}));
    w.generator.endLayer();
    w.generator.endPage();
    w.generator.startPage(props({}));
    // Groups and layers count separately, and ending a page resets neither. This layer follows
    // Layer1000 of the first page, and the group below follows Group1001.
    w.generator.startLayer(props({}));
    w.generator.openGroup(props({}));
    w.generator.closeGroup();
    w.generator.endLayer();
    w.generator.endPage();

    // Stops the test here on a wrong count, because both pages are indexed next.
    ASSERT_EQ(w.pages.size(), 2u);
    EXPECT_EQ(std::string(w.pages[0].cstr()), rootTag("") + kRootGroup +
                                                  "<g id=\"Group1000\" >\n"
                                                  "<g id=\"Group1001\" >\n"
                                                  "</g>\n"
                                                  "</g>\n"
                                                  "<g id=\"Layer1000\" >\n"
                                                  "</g>\n" +
                                                  kPageEnd);
    EXPECT_EQ(std::string(w.pages[1].cstr()), rootTag("") + kRootGroup +
                                                  "<g id=\"Layer1001\" >\n"
                                                  "<g id=\"Group1002\" >\n"
                                                  "</g>\n"
                                                  "</g>\n" +
                                                  kPageEnd);
}

TEST(PageStructure, PagesUsingARecordedMaster) {
    Writer w;
    w.generator.startMasterPage(
        props({{"librevenge:master-page-name", "M"}, {"svg:width", in(2)}, {"svg:height", in(1)}}));
    w.generator.startLayer(props({}));
    w.generator.endLayer();
    w.generator.endMasterPage();
    EXPECT_EQ(w.pages.size(), 0u) << "a master is recorded, not delivered";

    // The recording holds the root tag, the root group and the layer, but no page end; that is
    // added by the page that uses it.
    const std::string master = rootTag("width=\"144.0000\" height=\"72.0000\"") + kRootGroup +
                               "<g id=\"Layer1000\" >\n"
                               "</g>\n";
    // The page's own size gives way to the master's.
    w.generator.startPage(
        props({{"librevenge:master-page-name", "M"}, {"svg:width", in(9)}, {"svg:height", in(9)}}));
    // Recording used up a layer number but no group number, so this is Group1000.
    w.generator.openGroup(props({}));
    w.generator.closeGroup();
    EXPECT_EQ(w.finish(), master + "<g id=\"Group1000\" >\n</g>\n" + kPageEnd);

    // The recorded text is reused as it stands, so the layer id is again Layer1000 and is not
    // renumbered.
    w.generator.startPage(props({{"librevenge:master-page-name", "M"}}));
    EXPECT_EQ(w.finish(), master + kPageEnd) << "a master serves any number of pages";

    // A name that was never recorded falls back to an ordinary page, which then uses its own size.
    w.generator.startPage(props({{"librevenge:master-page-name", "Unknown"}, {"svg:width", in(1)}}));
    EXPECT_EQ(w.finish(), rootTag("width=\"72.0000\" ") + kRootGroup + kPageEnd);
}

TEST(PageStructure, MasterRecordingEdgeCases) {
    Writer w;
    // A second start while recording is ignored; everything since the first is kept.
    w.generator.startMasterPage(props({{"librevenge:master-page-name", "A"}}));
    w.generator.openGroup(props({}));
    // The name and width of this call are dropped as well: the recording ends under A and has no
    // width.
    w.generator.startMasterPage(props({{"librevenge:master-page-name", "B"}, {"svg:width", in(5)}}));
    w.generator.closeGroup();
    w.generator.endMasterPage();

    // Without a name nothing is recorded, and the buffer is emptied anyway.
    w.generator.startMasterPage(props({{"svg:width", in(1)}}));
    w.generator.openGroup(props({}));
    // The group opened in this nameless recording appears in none of the pages below.
    w.generator.endMasterPage();

    // Re-recording a name replaces the earlier master.
    w.generator.startMasterPage(props({{"librevenge:master-page-name", "C"}}));
    w.generator.endMasterPage();
    // Only this second recording has a height, so the 72 expected below shows which of the two was
    // kept.
    w.generator.startMasterPage(props({{"librevenge:master-page-name", "C"}, {"svg:height", in(1)}}));
    w.generator.endMasterPage();

    w.generator.startPage(props({{"librevenge:master-page-name", "A"}}));
    EXPECT_EQ(w.finish(), rootTag("") + kRootGroup + "<g id=\"Group1000\" >\n</g>\n" + kPageEnd);
    w.generator.startPage(props({{"librevenge:master-page-name", "B"}}));
    EXPECT_EQ(w.finish(), rootTag("") + kRootGroup + kPageEnd) << "B was never recorded";
    w.generator.startPage(props({{"librevenge:master-page-name", "C"}}));
    EXPECT_EQ(w.finish(), rootTag("height=\"72.0000\"") + kRootGroup + kPageEnd);
    EXPECT_EQ(w.pages.size(), 3u);
}

TEST(PageStructure, UnorderedCallsAndSilentOperations) {
    Writer w;
    // The calls from here to the connector leave no text behind, whatever properties they are
    // given.
    w.generator.startDocument(props({{"svg:width", in(1)}}));
    w.generator.setDocumentMetaData(props({{"dc:title", "x"}}));
    w.generator.defineEmbeddedFont(props({{"librevenge:name", "F"}}));
    w.generator.startEmbeddedGraphics(props({}));
    w.generator.endEmbeddedGraphics();
    w.generator.drawConnector(props({{"svg:x", in(1)}}));
    // Drawn outside any page: becomes the start of the next delivered page.
    w.generator.openGroup(props({}));
    // Ending the document does not deliver pending output; the open group waits for the next page
    // end.
    w.generator.endDocument();
    EXPECT_EQ(w.pages.size(), 0u);
    EXPECT_EQ(w.finish(), "<g id=\"Group1000\" >\n" + kPageEnd);
    EXPECT_EQ(w.finish(), kPageEnd) << "an end without a start still closes and delivers";
    EXPECT_EQ(w.pages.size(), 2u);
}

TEST(PageStructure, DestroyingDiscardsTheOpenPage) {
    // Declared outside the inner block because the generator fills this list and must not outlive
    // it. Only a page end adds to it, so the destructor has to leave it empty.
    librevenge::RVNGStringVector pages;
    {
        DrawingSVG::RVNGSVGDrawingGenerator writer(pages, "");
        writer.startPage(props({}));
        writer.openGroup(props({}));
    }
    EXPECT_EQ(pages.size(), 0u);
}
