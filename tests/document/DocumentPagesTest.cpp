// The pages of a converted document without the renderer: what each shows when its own attributes say it,
// what is left for the renderer to measure, and the SVG document written from them alone.
#include "document/DocumentPages.h"
#include "document/ImageExport.h"
#include "document/SvgDocumentWriter.h"
#include "render/DocumentView.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace render_test;
using pictavo::Framing;
using pictavo::Rect;
using pictavo::document::DocumentPages;
using pictavo::document::ImageExport;
using pictavo::document::SvgDocumentWriter;
using pictavo::render::DocumentView;

namespace {

const std::string kSized = svgPage(rect(-50, -50, 40, 20, "fill:#ff0000"), "width=\"100\" height=\"80px\"");
const std::string kInMillimetres =
    svgPage(rect(0, 0, 40, 20, "fill:#00ff00"), "width=\"10mm\" height=\"5mm\"");
const std::string kUnsized = svgPage(rect(0, 0, 40, 20, "fill:#0000ff"), "");

DocumentPages lifted(const std::vector<std::string>& pages, Framing framing) {
    DocumentPages document;
    std::string error;
    EXPECT_TRUE(document.load(xhtmlDocument(pages), framing, error)) << error;
    return document;
}

} // namespace

// A page that states its size in user units shows exactly that in page framing, with nothing measured; any
// other page, and every page in content framing, waits for the renderer.
TEST(DocumentPages, PageFramingTakesTheStatedPageRectanglesWithoutMeasuring) {
    const DocumentPages page = lifted({kSized, kInMillimetres, kUnsized, kSized}, Framing::Page);
    ASSERT_EQ(page.pageCount(), 4u);
    const bool measured[] = {false, true, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.needsMeasuring(i), measured[i]) << i;
        EXPECT_EQ(page.showsPageRect(i), !measured[i]) << i;
    }
    EXPECT_TRUE(page.needsMeasuring());
    EXPECT_EQ(page.pageContentBox(0), (Rect{0, 0, 100, 80}));
    EXPECT_EQ(page.pageCrop(0), (Rect{0, 0, 100, 80}));
    EXPECT_FALSE(page.pageCrop(1).has_value());

    const DocumentPages allSized = lifted({kSized, kSized}, Framing::Page);
    EXPECT_FALSE(allSized.needsMeasuring());

    const DocumentPages content = lifted({kSized, kSized}, Framing::Content);
    EXPECT_TRUE(content.needsMeasuring(0));
    EXPECT_TRUE(content.needsMeasuring(1));
    EXPECT_FALSE(content.showsPageRect(0));
}

// The renderer's boxes fill in what is left; the pages then lie as the view shows them (in page framing as
// sheets on the desk, each centred across it).
TEST(DocumentPages, MeasuredBoxesJoinTheStatedOnesInTheLayout) {
    DocumentPages document = lifted({kSized, kUnsized, kInMillimetres}, Framing::Page);
    document.setShownBox(1, {3, 4, 40, 20}, true);
    document.setShownBox(2, {0, 0, 38, 19}, false);
    document.setShownBox(7, {0, 0, 1, 1}, true); // out of range: ignored
    document.layOut();
    EXPECT_FALSE(document.needsMeasuring());
    EXPECT_EQ(document.pageCrop(1), (Rect{3, 4, 40, 20}));
    EXPECT_FALSE(document.pageCrop(2).has_value()); // shows as its attributes say
    EXPECT_FALSE(document.showsPageRect(1));
    EXPECT_EQ(document.pageFrame(0), (Rect{16, 16, 100, 80}));
    EXPECT_EQ(document.pageFrame(1), (Rect{46, 112, 40, 20}));
    EXPECT_EQ(document.pageFrame(2), (Rect{47, 148, 38, 19}));
    EXPECT_EQ(document.pageFrame(3), Rect{});
    EXPECT_TRUE(document.rules().empty());
    EXPECT_DOUBLE_EQ(document.width(), 132);
    EXPECT_DOUBLE_EQ(document.height(), 183);

    DocumentPages content = lifted({kSized, kUnsized}, Framing::Content);
    content.setShownBox(0, {0, 0, 100, 80}, false);
    content.setShownBox(1, {3, 4, 40, 20}, true);
    content.layOut();
    EXPECT_EQ(content.pageFrame(1), (Rect{8, 106, 40, 20}));
    EXPECT_EQ(content.rules().size(), 1u);
}

TEST(DocumentPages, LoadFailuresSayWhyAndLeaveNoPage) {
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"malformed", xhtmlDocument({kSized}).substr(0, 500), "not well-formed"},
        {"empty text", "", "not well-formed"},
        {"no page", xhtmlDocument({}), "no drawing page"},
    };
    for (const auto& c : cases) {
        DocumentPages document = lifted({kSized}, Framing::Page);
        std::string error;
        EXPECT_FALSE(document.load(c.text, Framing::Page, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(document.pageCount(), 0u) << c.name;
        EXPECT_FALSE(document.needsMeasuring()) << c.name;
    }
}

// In page framing the SVG document needs nothing but the pages: each page's element takes its page
// rectangle and sits where the layout puts it, and the whole is a document SVG tools read, the very one the
// document view writes after loading every page into the renderer.
TEST(DocumentPages, TheSvgDocumentIsWrittenFromThePagesAlone) {
    const std::vector<std::string> pages{
        kSized,
        svgPage(rect(0, 0, 40, 20, "fill:#0000ff"), "width=\"60\" height=\"30\" viewBox=\"0 0 120 60\"")};
    DocumentPages document = lifted(pages, Framing::Page);
    ASSERT_FALSE(document.needsMeasuring());
    document.layOut();
    const std::string svg = SvgDocumentWriter::document(document, ImageExport());
    EXPECT_TRUE(testsupport::isWellFormedXML(svg));
    EXPECT_NE(svg.find("width=\"132\" height=\"158\" viewBox=\"0 0 132 158\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g transform=\"translate(36 112)\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"0 0 100 80\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill:#ff0000"), std::string::npos);

    DocumentView view;
    std::string error;
    ASSERT_TRUE(view.load(xhtmlDocument(pages), "", error, Framing::Page)) << error;
    EXPECT_EQ(SvgDocumentWriter::document(view, ImageExport()), svg);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(SvgDocumentWriter::page(view, i, ImageExport()),
                  SvgDocumentWriter::page(document, i, ImageExport()));
}
