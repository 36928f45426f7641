/*
 * Builds small XHTML documents out of SVG page strings, loads them into a DocumentView and checks
 * what comes out: page boxes and frames, painted pixels, and the text of standalone pages.
 * Geometry is settled by loading, so the tests read boxes and sizes first, then size a canvas from
 * them and compare single pixels. Expected positions build on two distances: a margin of 8 around
 * the body and 18 units between one page and the next. Images, failed loads, scaled painting and
 * use from several threads have tests of their own.
 */
#include "render/DocumentView.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <thread>

using namespace render_test;
using pictavo::Rect;
using pictavo::render::DocumentView;

namespace {

// A failed load is recorded but does not stop the test, because the fatal ASSERT macros need a
// function returning void; the caller still gets the view. With the default empty imageFolder no
// image is loaded.
DocumentView loaded(const std::vector<std::string>& pages, const std::string& imageFolder = {}) {
    DocumentView view;
    std::string error;
    EXPECT_TRUE(view.load(xhtmlDocument(pages), imageFolder, error)) << error;
    return view;
}

// Paints the whole document at natural size.
void paintAll(const DocumentView& view, Canvas& canvas) {
    // At scale 1 and from the origin, a document unit is one canvas pixel, so the tests can use
    // document coordinates directly in canvas.pixel().
    std::string error;
    EXPECT_TRUE(view.paint(canvas.cr(), {0, 0, view.width(), view.height()}, 1, error)) << error;
}

// A shadow as the page writer writes it: the shape again, offset and tinted, under the shape.
const std::string kShadow =
    "<defs><filter filterUnits=\"userSpaceOnUse\" id=\"shadow1\"><feOffset in=\"SourceGraphic\" "
    "result=\"offset\" dx=\"20\" dy=\"10\" /><feColorMatrix in=\"offset\" result=\"offset-color\" "
    "type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.5 0\"/><feMerge><feMergeNode "
    "in=\"offset-color\" /><feMergeNode in=\"SourceGraphic\" /></feMerge></filter></defs>";

} // namespace

// Each case is a document of one page. The box is expected in the page's own user units, while the
// frame is where that box lands in the document, so the content's original position must vanish
// from the layout: a box at 95,195 still gets a frame at 8,8.
TEST(DocumentView, CropsEachPageToItsGeometryAndEverythingItPaints) {
    // Far larger than the content of most cases, so a view that laid pages out by their stated
    // size would fail them.
    const std::string letter = "width=\"612.0000\" height=\"792.0000\"";
    // A stroke reaches half its width beyond the shape: width 10 around 50 by 30 at 100,200 gives
    // 95,195 and 60 by 40. The shadow moves the shape by 20,10, and the union with the shape
    // itself is 70 by 40.
    const struct {
        const char* name;
        std::string content;
        Rect box;
        std::string size;
        // Zero asks for the exact value; the shadow, measured in whole pixels, may be off by one.
        double tolerance = 0;
    } cases[] = {
        {"whole outline on the edge",
         rect(100, 200, 50, 30, "fill:#ff0000;stroke:#0000ff;stroke-width:10"),
         {95, 195, 60, 40},
         letter},
        // librsvg's own ink box takes in the origin for a shape that fills no area.
        {"straight line",
         "<path d=\"M100 200 L200 200\" style=\"stroke:#000000;stroke-width:4\"/>\n",
         {100, 198, 100, 4},
         letter},
        // librsvg's ink box leaves out what a filter adds; measured by painting, to the pixel.
        {"shadow",
         kShadow + rect(100, 200, 50, 30, "fill:#ff0000;filter:url(#shadow1)"),
         {100, 200, 70, 40},
         letter,
         1},
        {"beyond the page and at negative coordinates",
         rect(-40, -20, 700, 900, "fill:#ff0000"),
         {-40, -20, 700, 900},
         letter},
        // An unpainted shape still counts, as it does for the page's own script.
        {"union of shapes",
         rect(10, 10, 5, 5, "fill:#000000") + rect(30, 40, 10, 10, "fill:none"),
         {10, 10, 30, 40},
         letter},
        {"transformed group",
         "<g transform=\"translate(10,20)\">" + rect(0, 0, 5, 5, "fill:#000000") + "</g>\n",
         {10, 20, 5, 5},
         letter},
        {"no size at all", rect(1, 2, 3, 4, "fill:#000000"), {1, 2, 3, 4}, ""},
        // The box is in user units whatever viewBox the page had: the script replaces it.
        {"page with a viewBox",
         rect(2, 3, 4, 5, "fill:#000000"),
         {2, 3, 4, 5},
         "width=\"100\" height=\"100\" viewBox=\"0 0 10 10\""},
    };
    for (const auto& c : cases) {
        DocumentView view = loaded({svgPage(c.content, c.size)});
        // Fatal, since the checks below all read page 0.
        ASSERT_EQ(view.pageCount(), 1u) << c.name;
        const Rect box = view.pageContentBox(0);
        EXPECT_NEAR(box.x, c.box.x, c.tolerance) << c.name;
        EXPECT_NEAR(box.y, c.box.y, c.tolerance) << c.name;
        EXPECT_NEAR(box.width, c.box.width, c.tolerance) << c.name;
        EXPECT_NEAR(box.height, c.box.height, c.tolerance) << c.name;
        // Compared with the measured box instead of the expected one, so this holds exactly even
        // where the case has a tolerance.
        EXPECT_EQ(view.pageFrame(0), (Rect{8, 8, box.width, box.height})) << c.name;
        // The margin of 8 counts on both sides, hence 16.
        EXPECT_DOUBLE_EQ(view.width(), box.width + 16) << c.name;
        EXPECT_DOUBLE_EQ(view.height(), box.height + 16) << c.name;
        // The box's top-left corner lands on the frame's: ink just inside it, white just outside.
        Canvas canvas(static_cast<int>(view.width() + 1), static_cast<int>(view.height() + 1));
        paintAll(view, canvas);
        // The fill colour differs between cases, so the test asks just for something other than
        // white.
        EXPECT_NE(canvas.pixel(8, 8), kWhite) << c.name;
        EXPECT_EQ(canvas.pixel(7, 8), kWhite) << c.name;
        EXPECT_EQ(canvas.pixel(8, 7), kWhite) << c.name;
    }

    // The outline shows whole on every side, and nothing beyond it.
    DocumentView view = loaded({svgPage(cases[0].content)});
    // The 60 by 40 box plus 16 each way.
    Canvas canvas(76, 56);
    paintAll(view, canvas);
    EXPECT_EQ(canvas.pixel(8 + 30, 8 + 20), kRed);
    // One point inside each side of the outline. Its band is 10 wide, so within the box it covers
    // 0 to 10 and 50 to 60 across, and 0 to 10 and 30 to 40 down; 1, 58 and 38 fall inside it.
    for (auto [x, y] : {std::pair{8 + 1, 8 + 20}, {8 + 58, 8 + 20}, {8 + 30, 8 + 1}, {8 + 30, 8 + 38}})
        EXPECT_EQ(canvas.pixel(x, y), kBlue) << x << "," << y;
    // Pixel 68 is the first one right of the box, which covers 8 to 67; likewise 48 is the first
    // row below it.
    EXPECT_EQ(canvas.pixel(8 + 60, 8 + 20), kWhite);
    EXPECT_EQ(canvas.pixel(8 + 30, 8 + 40), kWhite);

    // Arrow heads reach past the end of their line.
    const std::string arrow =
        "<defs><marker id=\"endMarker1\"  markerUnits=\"strokeWidth\" orient=\"auto\" markerWidth=\"8\" "
        "markerHeight=\"6\"\n viewBox=\"0 0 10 10\" refX=\"1\" refY=\"5\">\n<polyline points=\"0,0 10,5 "
        "0,10 1,5\" fill=\"solid\" />\n</marker>\n</defs>\n"
        "<path d=\"M100 200 L200 200\" style=\"stroke:#000000;stroke-width:4;fill:none;"
        "marker-end:url(#endMarker1)\"/>\n";
    // The marker's 10 by 10 viewBox fits its 8 by 6 size at 0.6, times the stroke width 4 makes
    // 2.4 per unit. The tip lies 9 units past the reference point, so it ends near 221.6, and the
    // head is about 24 high. The bounds below are loose on purpose of rounding and need no exact
    // marker arithmetic.
    const Rect arrowBox = loaded({svgPage(arrow)}).pageContentBox(0);
    // The line starts with a butt cap and no marker, so nothing reaches left of 100.
    EXPECT_DOUBLE_EQ(arrowBox.x, 100);
    EXPECT_GT(arrowBox.x + arrowBox.width, 200 + 15);
    EXPECT_GT(arrowBox.height, 10);
}

TEST(DocumentView, PageWithoutRootGroupKeepsItsOwnSizeAndViewBox) {
    // Nothing for the page's script to measure: the page shows as its attributes say.
    DocumentView view = loaded({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" "
                                "viewBox=\"0 0 10 5\">" +
                                rect(0, 0, 5, 5, "fill:#ff0000") + "</svg>"});
    // The box comes from width and height, 100 by 50, and not from the 10 by 5 viewBox.
    EXPECT_EQ(view.pageContentBox(0), (Rect{0, 0, 100, 50}));
    Canvas canvas(116, 66);
    paintAll(view, canvas);
    // The viewBox is shown at ten pixels per unit, so the 5 by 5 square covers the left 50 pixels:
    // 25 lies in it, 75 does not.
    EXPECT_EQ(canvas.pixel(8 + 25, 8 + 25), kRed);
    EXPECT_EQ(canvas.pixel(8 + 75, 8 + 25), kWhite);
    EXPECT_NE(view.standalonePage(0).find("width=\"100\" height=\"50\" viewBox=\"0 0 10 5\">"),
              std::string::npos);
}

// Pages are stacked at the left margin in document order. Between two of them come 8 white rows, a
// rule of two rows and 8 more white rows, 18 in total.
TEST(DocumentView, LaysOutPagesInOrderWithRulesBetween) {
    DocumentView view =
        loaded({svgPage(rect(0, 0, 40, 20, "fill:#ff0000")), svgPage(rect(5, 5, 60, 10, "fill:#00ff00")),
                svgPage(rect(0, 0, 20, 30, "fill:#0000ff"))});
    ASSERT_EQ(view.pageCount(), 3u);
    EXPECT_EQ(view.pageFrame(0), (Rect{8, 8, 40, 20}));
    // 8 for the margin, 20 for the first page and 18 for the gap make 46; the next page follows at
    // 46 + 10 + 18 = 74.
    EXPECT_EQ(view.pageFrame(1), (Rect{8, 46, 60, 10}));
    EXPECT_EQ(view.pageFrame(2), (Rect{8, 74, 20, 30}));
    // An index past the last page gives an empty rectangle, not an error.
    EXPECT_EQ(view.pageFrame(3), Rect{});
    // The widest page, 60, decides the width; the height is the last page's end, 104, plus the
    // margin.
    EXPECT_DOUBLE_EQ(view.width(), 76);
    EXPECT_DOUBLE_EQ(view.height(), 112);

    Canvas canvas(76, 112);
    paintAll(view, canvas);
    EXPECT_EQ(canvas.pixel(10, 10), kRed);
    EXPECT_EQ(canvas.pixel(60, 50), kGreen);
    EXPECT_EQ(canvas.pixel(20, 100), kBlue);
    // Margins and gaps are white; each rule is a dark and a light line spanning the body.
    EXPECT_EQ(canvas.pixel(4, 10), kWhite);
    // The first page ends at row 28 and its rule starts at 36, so row 30 is in the white space
    // between.
    EXPECT_EQ(canvas.pixel(10, 30), kWhite);
    const std::uint32_t dark = canvas.pixel(10, 36), light = canvas.pixel(10, 37);
    EXPECT_NE(dark, kWhite);
    EXPECT_NE(light, kWhite);
    // Comparing the lowest byte, a single colour channel, is enough to tell the darker line from
    // the lighter.
    EXPECT_LT(dark & 0xff, light & 0xff);
    // The rule runs from 8 to 67, as wide as the widest page, although the page above it is just
    // 40 wide.
    EXPECT_EQ(canvas.pixel(67, 36), dark);
    EXPECT_EQ(canvas.pixel(68, 36), kWhite);
    EXPECT_EQ(canvas.pixel(10, 38), kWhite);
    // The second rule, 8 rows below the second page's end at 56.
    EXPECT_EQ(canvas.pixel(10, 64), dark);
}

// A page with nothing in its group keeps its index, its place and both gaps around it; just its
// own size is zero. Dropping it would shift the numbers of the pages after it.
TEST(DocumentView, EmptyRootGroupTakesNoSpace) {
    DocumentView view = loaded({svgPage(rect(0, 0, 40, 20, "fill:#ff0000")), svgPage(""),
                                svgPage(rect(0, 0, 40, 20, "fill:#0000ff"))});
    ASSERT_EQ(view.pageCount(), 3u);
    EXPECT_EQ(view.pageContentBox(1), Rect{});
    EXPECT_EQ(view.pageFrame(1), (Rect{8, 46, 0, 0}));
    // 46 + 0 + 18 = 64.
    EXPECT_EQ(view.pageFrame(2), (Rect{8, 64, 40, 20}));
    Canvas canvas(56, 92);
    paintAll(view, canvas);
    EXPECT_EQ(canvas.pixel(10, 70), kBlue);
    EXPECT_NE(view.standalonePage(1).find("width=\"0\" height=\"0\" viewBox=\"0 0 0 0\""), std::string::npos);
}

TEST(DocumentView, LoadFailuresSayWhyAndLeaveTheViewEmpty) {
    const std::string good = svgPage(rect(0, 0, 10, 10, "fill:#000000"));
    std::string withEntity = xhtmlDocument({svgPage("<text>&w;</text>\n")});
    // Replacing zero characters inserts the text in front of the html element. The old DOCTYPE
    // must then go, since XML allows one per document. The result is well-formed as a whole and
    // declares the entity, so the failure expected below comes from showing the page and not from
    // parsing the document.
    withEntity.replace(withEntity.find("<html"), 0, "<!DOCTYPE x [<!ENTITY w \"word\">]>\n");
    withEntity.erase(withEntity.find("<!DOCTYPE html"),
                     withEntity.find("<!DOCTYPE x") - withEntity.find("<!DOCTYPE html"));
    // The messages are fragments looked for anywhere in the error text. Pages are counted from 1
    // there, while the methods count from 0.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"malformed", xhtmlDocument({good}).substr(0, 500), "not well-formed"},
        {"empty text", "", "not well-formed"},
        {"no page", xhtmlDocument({}), "no drawing page"},
        {"page librsvg rejects", withEntity, "page 1 cannot be shown"},
    };
    for (const auto& c : cases) {
        // Starting from a view that already holds a page shows that a failed load also clears what
        // was loaded before.
        DocumentView view = loaded({good});
        std::string error;
        EXPECT_FALSE(view.load(c.text, "", error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(view.pageCount(), 0u) << c.name;
        EXPECT_EQ(view.width(), 0) << c.name;
        Canvas canvas(4, 4);
        // Painting an empty view succeeds and draws nothing. The error string still holds the
        // load's message, so the return value alone is checked.
        EXPECT_TRUE(view.paint(canvas.cr(), {0, 0, 4, 4}, 1, error)) << c.name;
    }
}

// The expected colour tells whether an image was loaded: white means refused. A refused image does
// not make the load fail, as loaded() checks.
TEST(DocumentView, ImagesLoadFromTheImageFolderOnly) {
    TempFolder root;
    const auto store = root.path() / "store";
    std::filesystem::create_directories(store / "sub");
    // Its path begins with the store's path, so a plain comparison of prefixes would let its
    // images in.
    std::filesystem::create_directories(root.path() / "store-other");
    writeBmp(store / "INSIDE.bmp", 255, 0, 0);
    writeBmp(store / "sub" / "DEEPER.bmp", 0, 255, 0);
    writeBmp(root.path() / "OUTSIDE.bmp", 0, 0, 255);
    writeBmp(root.path() / "store-other" / "SIBLING.bmp", 0, 0, 255);
    // The link's own path is inside the store; its target is not. The image has to be judged by
    // where the link leads.
    std::filesystem::create_symlink(root.path() / "OUTSIDE.bmp", store / "LINK.bmp");

    const std::string url = "file://" + store.string() + "/";
    const struct {
        const char* name;
        std::string href;
        std::uint32_t colour;
    } cases[] = {
        {"in the folder", url + "INSIDE.bmp", kRed},
        {"below the folder", url + "sub/DEEPER.bmp", kGreen},
        {"outside", "file://" + (root.path() / "OUTSIDE.bmp").string(), kWhite},
        {"folder sharing the name's start",
         "file://" + (root.path() / "store-other" / "SIBLING.bmp").string(), kWhite},
        {"climbing out", url + "../OUTSIDE.bmp", kWhite},
        {"link leading out", url + "LINK.bmp", kWhite},
    };
    // An unpainted strip counts for the content box, so the page stays 60 by 10 and cell i starts
    // at 10 * i even if images are missing.
    std::string content = rect(0, 0, 10.0 * std::size(cases), 10, "fill:none");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        content += "<image x=\"" + std::to_string(10 * i) +
                   "\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" + cases[i].href + "\" />\n";

    DocumentView view = loaded({svgPage(content)}, store.string());
    Canvas canvas(static_cast<int>(view.width()), static_cast<int>(view.height()));
    paintAll(view, canvas);
    // Samples the middle of each cell: for i = 2 that is x = 8 + 20 + 5 = 33, and y = 8 + 5 = 13.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(canvas.pixel(8 + 10 * static_cast<int>(i) + 5, 13), cases[i].colour) << cases[i].name;

    // Without an image folder nothing is loaded.
    DocumentView blind = loaded({svgPage(content)});
    Canvas blank(static_cast<int>(blind.width()), static_cast<int>(blind.height()));
    paintAll(blind, blank);
    // The first cell, which is red when the folder is given.
    EXPECT_EQ(blank.pixel(13, 13), kWhite);
}

TEST(DocumentView, ImagesFillTheirFrame) {
    TempFolder store;
    writeBmp(store.path() / "SQUARE.bmp", 255, 0, 0);
    const std::string href = "file://" + (store.path() / "SQUARE.bmp").string();
    // Frames four times as wide as the square bitmap: the drawing stretches it, SVG would letterbox it
    // unless told otherwise. An image that says how to keep its proportions is left as it is.
    const std::string page =
        svgPage("<image x=\"0\" y=\"0\" width=\"40\" height=\"10\" xlink:href=\"" + href + "\" />\n" +
                "<image x=\"0\" y=\"20\" width=\"40\" height=\"10\" preserveAspectRatio=\"xMidYMid meet\" "
                "xlink:href=\"" +
                href + "\" />\n");
    DocumentView view = loaded({page}, store.path().string());
    // Both frames count in full, the letterboxed one too: the second ends at 20 + 10 = 30.
    ASSERT_EQ(view.pageContentBox(0), (Rect{0, 0, 40, 30}));
    Canvas canvas(56, 46);
    paintAll(view, canvas);
    // A letterboxed square would cover just 15 to 25 of the 40 units, so 1 and 38 prove the
    // stretching.
    for (int x : {1, 20, 38})
        EXPECT_EQ(canvas.pixel(8 + x, 8 + 5), kRed) << x;
    // Here the square keeps its proportions, centred in the frame: 1 falls beside it and 20
    // inside.
    EXPECT_EQ(canvas.pixel(8 + 1, 8 + 25), kWhite);
    EXPECT_EQ(canvas.pixel(8 + 20, 8 + 25), kRed);

    // The page as a document of its own draws the same way in any SVG tool.
    const std::string standalone = view.standalonePage(0);
    EXPECT_NE(standalone.find("width=\"40\" height=\"10\" xlink:href=\"" + href +
                              "\" preserveAspectRatio=\"none\""),
              std::string::npos)
        << standalone;
    // Searching from the second image's y attribute on leaves out the first image, which does
    // carry the value.
    EXPECT_EQ(standalone.find("preserveAspectRatio=\"none\"", standalone.find("y=\"20\"")),
              std::string::npos);
}

TEST(DocumentView, PaintsAnyRectangleSharplyAtAnyScale) {
    // Page 0..40 by 0..20: red left half, blue right half; in the document at 8..48 by 8..28.
    DocumentView view =
        loaded({svgPage(rect(0, 0, 20, 20, "fill:#ff0000") + rect(20, 0, 20, 20, "fill:#0000ff"))});

    // Document 20..40 by 10..20 at scale 4: the colours meet at document x 28, canvas x 32.
    Canvas canvas(80, 40);
    std::string error;
    ASSERT_TRUE(view.paint(canvas.cr(), {20, 10, 20, 10}, 4, error)) << error;
    // The rows cover top, middle and bottom. Pixels 31 and 32 are neighbours, so a bitmap enlarged
    // with smoothing would blur the edge and fail.
    for (int y : {0, 20, 39}) {
        EXPECT_EQ(canvas.pixel(0, y), kRed);
        EXPECT_EQ(canvas.pixel(31, y), kRed);
        EXPECT_EQ(canvas.pixel(32, y), kBlue);
        EXPECT_EQ(canvas.pixel(79, y), kBlue);
    }

    // The top-left corner, margin included, at scale 4; the context's own transformation is respected.
    Canvas corner(60, 60);
    cairo_translate(corner.cr(), 4, 4);
    // 12 units at scale 4 make 48 pixels, which the translation puts at 4 to 51. The margin takes
    // the first 32 of them and the page the remaining 16.
    ASSERT_TRUE(view.paint(corner.cr(), {0, 0, 12, 12}, 4, error)) << error;
    EXPECT_EQ(corner.pixel(2, 2), 0u); // outside the rectangle: untouched
    EXPECT_EQ(corner.pixel(4 + 31, 4 + 31), kWhite);
    EXPECT_EQ(corner.pixel(4 + 32, 4 + 32), kRed);
    EXPECT_EQ(corner.pixel(4 + 47, 4 + 47), kRed);
    EXPECT_EQ(corner.pixel(4 + 48, 4 + 48), 0u);
}

TEST(DocumentView, StandalonePagesAreCroppedDocumentsThatSvgToolsRead) {
    DocumentView view =
        loaded({svgPage(rect(10, 20, 30, 40, "fill:#ff0000;stroke:#000000;stroke-width:4")),
                svgPage("<image x=\"0\" y=\"0\" width=\"5\" height=\"5\" xlink:href=\"data:,\" />\n" +
                        rect(-5, 0, 10, 10, "fill:#0000ff"))});
    const std::vector<std::string> pages = view.standalonePages();
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string& text = pages[i];
        const Rect box = view.pageContentBox(i);
        // rfind() with position 0 can match just at the start, where an XML declaration has to
        // stand.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);

        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        ASSERT_NE(doc, nullptr) << text;
        xmlNodePtr svg = xmlDocGetRootElement(doc);
        ASSERT_NE(svg->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(svg->ns->href), kSvgNamespace.c_str());
        xmlNodePtr group = svg->children;
        // Skips white space and other nodes that are not elements before the first child element.
        while (group && group->type != XML_ELEMENT_NODE)
            group = group->next;
        ASSERT_NE(group, nullptr);
        // The namespace has to reach the children too, or an SVG tool would not recognise them as
        // drawing elements.
        ASSERT_NE(group->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(group->ns->href), kSvgNamespace.c_str());
        // xmlGetProp() returns a copy that the caller frees.
        xmlChar* viewBox = xmlGetProp(svg, BAD_CAST "viewBox");
        // Casting to int works because the boxes here are whole numbers; the first gives "8 18 34
        // 44".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(viewBox)),
                  std::to_string(int(box.x)) + " " + std::to_string(int(box.y)) + " " +
                      std::to_string(int(box.width)) + " " + std::to_string(int(box.height)));
        xmlFree(viewBox);
        xmlFreeDoc(doc);

        GError* error = nullptr;
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
        ASSERT_NE(handle, nullptr) << (error ? error->message : "");
        double width = 0, height = 0;
        // Returns true if the size can be given in pixels, which needs width and height in
        // absolute units.
        EXPECT_TRUE(rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height));
        EXPECT_DOUBLE_EQ(width, box.width);
        EXPECT_DOUBLE_EQ(height, box.height);
        g_object_unref(handle);
    }
    EXPECT_EQ(view.pageContentBox(0), (Rect{8, 18, 34, 44})); // the outline's outer half included
    EXPECT_EQ(view.pageContentBox(1), (Rect{-5, 0, 10, 10}));
    // As with the frames, an index past the end gives an empty result.
    EXPECT_EQ(view.standalonePage(2), "");
}

TEST(DocumentView, ViewsOnSeparateThreadsDoNotDisturbEachOther) {
    const std::string text = xhtmlDocument(
        {svgPage(rect(0, 0, 30, 30, "fill:#ff0000") + "<text x=\"2\" y=\"20\" font-size=\"12\">Ab</text>\n"),
         svgPage(rect(0, 0, 30, 30, "fill:#0000ff"))});
    // Loads and paints a view of its own in each round and leaves the pixels of the last one. The
    // canvas is 30 + 16 wide and 8 + 30 + 18 + 30 + 8 = 94 high.
    auto render = [&text](std::vector<std::uint32_t>& pixels, bool& ok) {
        for (int round = 0; round < 5; ++round) {
            DocumentView view;
            std::string error;
            ok = view.load(text, "", error);
            Canvas canvas(46, 94);
            ok = ok && view.paint(canvas.cr(), {0, 0, 46, 94}, 1, error);
            pixels.clear();
            for (int y = 0; y < 94; ++y)
                for (int x = 0; x < 46; ++x)
                    pixels.push_back(canvas.pixel(x, y));
        }
    };
    std::vector<std::uint32_t> expected;
    bool expectedOk = false;
    // The reference is made before any other thread starts, so it cannot be affected by them.
    render(expected, expectedOk);
    ASSERT_TRUE(expectedOk);

    constexpr int kThreads = 4;
    // Sized up front, so the references handed to the threads stay valid.
    std::vector<std::vector<std::uint32_t>> results(kThreads);
    // A plain array, because std::vector<bool> packs its flags into shared words: threads could
    // not write them independently, nor take a bool& to one.
    bool oks[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(render, std::ref(results[i]), std::ref(oks[i]));
    // The results may be read once the threads that write them have been joined.
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(oks[i]);
        EXPECT_EQ(results[i], expected) << "thread " << i;
    }
}
