// Page framing: every page exactly its page rectangle, whatever lies outside it cut off, in the view and in
// every export; the pages as sheets on a desk in the view only.
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace render_test;
using pictavo::Framing;
using pictavo::PdfLayout;
using pictavo::Rect;
using pictavo::document::DocumentLayout;
using pictavo::document::ExportResult;
using pictavo::document::PngExportOptions;
using pictavo::document::SvgExportOptions;
using pictavo::render::DocumentView;
using pictavo::render::Drawing;
using pictavo::render::ImageBuffer;

namespace {

// Page sizes as the page writer writes them: points, four decimals.
const Rect kA4Portrait{0, 0, 595.2756, 841.8898};
const Rect kA5Landscape{0, 0, 595.2756, 419.5276};
const std::string kA4Size = "width=\"595.2756\" height=\"841.8898\"";
const std::string kA5LandscapeSize = "width=\"595.2756\" height=\"419.5276\"";

constexpr std::uint32_t kBlack = 0xff000000;

// Page 1 holds a red square on the page, a blue one hanging over its bottom right corner and a green one
// entirely below it; unclipped, the green one would land in the gap between the sheets and on page 2.
// Page 2 holds a black square near its top left corner.
std::string twoPageDocument() {
    return xhtmlDocument(
        {svgPage(rect(100, 100, 200, 200, "fill:#ff0000") + rect(500, 700, 200, 200, "fill:#0000ff") +
                     rect(100, 845, 100, 40, "fill:#00ff00"),
                 kA4Size),
         svgPage(rect(10, 10, 50, 50, "fill:#000000"), kA5LandscapeSize)});
}

std::unique_ptr<Drawing> drawingOf(const std::string& xhtml, Framing framing) {
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(xhtml), {}, error, true,
                                              Drawing::Prepare::Nothing, framing);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

std::uint32_t pixelAt(const ImageBuffer& image, int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4, 4);
    return value;
}

std::uint32_t grey(int level) {
    return 0xff000000u | level << 16 | level << 8 | level;
}

// A PNG file's size and one pixel of it.
struct PngFile {
    int width = 0, height = 0;
    cairo_surface_t* surface = nullptr;
    explicit PngFile(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        cairo_surface_flush(surface);
    }
    ~PngFile() { cairo_surface_destroy(surface); }
    std::uint32_t pixel(int x, int y) const {
        std::uint32_t value = 0;
        std::memcpy(
            &value,
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
        return value;
    }
};

// pdfinfo's page sizes, in points; empty when poppler's tools are not installed.
std::vector<std::pair<double, double>> pdfinfoPageSizes(const fs::path& pdf) {
    std::vector<std::pair<double, double>> sizes;
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0)
        return sizes;
    FILE* pipe = popen(("pdfinfo -f 1 -l 999 '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return sizes;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    static const std::regex pageSize(R"(Page\s+\d+\s+size:\s+([0-9.]+)\s+x\s+([0-9.]+)\s+pts)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pageSize); it != std::sregex_iterator();
         ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

void expectPageSizes(const std::vector<std::pair<double, double>>& sizes, const std::vector<Rect>& pages,
                     const std::string& label) {
    ASSERT_EQ(sizes.size(), pages.size()) << label;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(sizes[i].first, pages[i].width, 0.01) << label << ", page " << i + 1;
        EXPECT_NEAR(sizes[i].second, pages[i].height, 0.01) << label << ", page " << i + 1;
    }
}

// The SVG document painted by librsvg at its own size on white.
ImageBuffer renderSvg(const std::string& svg, int width, int height) {
    ImageBuffer image;
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    EXPECT_TRUE(handle) << (error ? error->message : "");
    if (!handle) {
        g_clear_error(&error);
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    EXPECT_TRUE(rsvg_handle_render_document(handle, cr, &viewport, &error));
    g_clear_error(&error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    image.width = width;
    image.height = height;
    image.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.assign(data, data + static_cast<std::size_t>(image.stride) * height);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return image;
}

} // namespace

TEST(PageFraming, SheetsLieCentredOnTheDeskWithGapsAndNoRules) {
    const double m = DocumentLayout::kDeskMargin, gap = DocumentLayout::kSheetGap;
    const struct {
        const char* name;
        std::vector<Rect> sizes;
        std::vector<Rect> frames;
        double width, height;
    } cases[] = {
        {"one page", {{0, 0, 100, 50}}, {{m, m, 100, 50}}, 100 + 2 * m, 50 + 2 * m},
        {"a narrower page is centred under a wider one",
         {{0, 0, 200, 50}, {0, 0, 100, 30}},
         {{m, m, 200, 50}, {m + 50, m + 50 + gap, 100, 30}},
         200 + 2 * m,
         80 + gap + 2 * m},
        {"a page without size keeps its place between the others",
         {{0, 0, 100, 50}, {0, 0, 0, 0}, {0, 0, 100, 50}},
         {{m, m, 100, 50}, {m + 50, m + 50 + gap, 0, 0}, {m, m + 50 + 2 * gap, 100, 50}},
         100 + 2 * m,
         100 + 2 * gap + 2 * m},
    };
    for (const auto& c : cases) {
        DocumentLayout layout(c.sizes, Framing::Page);
        EXPECT_EQ(layout.pageFrames(), c.frames) << c.name;
        EXPECT_TRUE(layout.rules().empty()) << c.name;
        EXPECT_DOUBLE_EQ(layout.width(), c.width) << c.name;
        EXPECT_DOUBLE_EQ(layout.height(), c.height) << c.name;
        // Every shadow stays on the desk.
        for (const Rect& frame : c.frames) {
            const Rect shadow = layout.shadowExtent(frame);
            EXPECT_GE(shadow.x, 0) << c.name;
            EXPECT_LE(shadow.x + shadow.width, c.width) << c.name;
            EXPECT_LE(shadow.y + shadow.height, c.height) << c.name;
        }
    }
}

// Pages larger than A4 get a desk grown in proportion, so that shown whole they are not left touching.
TEST(PageFraming, TheDeskGrowsWithPagesLargerThanA4) {
    const double side = 2 * DocumentLayout::kDeskReferenceSide;
    DocumentLayout layout({{0, 0, side, side / 2}, {0, 0, side / 4, side / 2}}, Framing::Page);
    EXPECT_DOUBLE_EQ(layout.deskScale(), 2);
    const double m = 2 * DocumentLayout::kDeskMargin, gap = 2 * DocumentLayout::kSheetGap;
    EXPECT_EQ(layout.pageFrames()[0], (Rect{m, m, side, side / 2}));
    EXPECT_DOUBLE_EQ(layout.pageFrames()[1].y, m + side / 2 + gap);
    const Rect shadow = layout.shadowExtent(layout.pageFrames()[1]);
    EXPECT_LE(shadow.y + shadow.height, layout.height());
    // An A4 page keeps the desk as it is.
    EXPECT_DOUBLE_EQ(DocumentLayout({{0, 0, 595.2756, 841.8898}}, Framing::Page).deskScale(), 1);
}

TEST(PageFraming, EachPageIsItsPageRectangleAndAPageWithoutSizeFallsBackToItsContent) {
    const std::string content = rect(10, 20, 30, 40, "fill:#ff0000");
    const std::string xhtml =
        xhtmlDocument({svgPage(content, kA4Size), svgPage(content, ""),
                       svgPage(content, "width=\"0\" height=\"50\""), svgPage("", kA5LandscapeSize)});
    DocumentView view;
    std::string error;
    ASSERT_TRUE(view.load(xhtml, "", error, Framing::Page)) << error;
    EXPECT_EQ(view.framing(), Framing::Page);
    ASSERT_EQ(view.pageCount(), 4u);
    const Rect contentBox{10, 20, 30, 40};
    const struct {
        Rect shown;
        bool pageRect;
    } expected[] = {{kA4Portrait, true}, {contentBox, false}, {contentBox, false}, {kA5Landscape, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(view.pageContentBox(i), expected[i].shown) << "page " << i + 1;
        EXPECT_EQ(view.pageCrop(i), expected[i].shown) << "page " << i + 1;
        EXPECT_EQ(view.showsPageRect(i), expected[i].pageRect) << "page " << i + 1;
        EXPECT_DOUBLE_EQ(view.pageFrame(i).width, expected[i].shown.width) << "page " << i + 1;
        EXPECT_DOUBLE_EQ(view.pageFrame(i).height, expected[i].shown.height) << "page " << i + 1;
    }
    EXPECT_TRUE(view.rules().empty());
    // Written on its own, a page keeps its page size and its own coordinates.
    EXPECT_NE(view.standalonePage(0).find(
                  "width=\"595.2756\" height=\"841.8898\" viewBox=\"0 0 595.2756 841.8898\""),
              std::string::npos);

    // The same text in content framing still crops every page to its content.
    DocumentView cropped;
    ASSERT_TRUE(cropped.load(xhtml, "", error)) << error;
    EXPECT_EQ(cropped.framing(), Framing::Content);
    EXPECT_EQ(cropped.pageContentBox(0), contentBox);
    EXPECT_FALSE(cropped.showsPageRect(0));
    EXPECT_EQ(cropped.rules().size(), 3u);
}

TEST(PageFraming, TheViewPaintsSheetsOnTheDeskAndClipsWhatLiesOffThePage) {
    auto drawing = drawingOf(twoPageDocument(), Framing::Page);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->framing(), Framing::Page);
    const Rect one = drawing->pageFrame(0), two = drawing->pageFrame(1);
    EXPECT_DOUBLE_EQ(one.width, kA4Portrait.width);
    EXPECT_DOUBLE_EQ(one.height, kA4Portrait.height);
    EXPECT_DOUBLE_EQ(two.width, kA5Landscape.width);
    EXPECT_DOUBLE_EQ(two.height, kA5Landscape.height);
    EXPECT_DOUBLE_EQ(two.y, one.y + one.height + DocumentLayout::kSheetGap);

    ImageBuffer image;
    std::string error;
    ASSERT_TRUE(drawing->renderRegion({0, 0, drawing->width(), drawing->height()}, 1, image, error)) << error;
    const std::uint32_t desk = grey(DocumentLayout::kDeskGrey);
    auto at = [&](const Rect& frame, double x, double y) {
        return pixelAt(image, static_cast<int>(frame.x + x), static_cast<int>(frame.y + y));
    };
    EXPECT_EQ(pixelAt(image, 2, 2), desk);
    EXPECT_EQ(at(one, 150, 150), kRed);
    EXPECT_EQ(at(one, 400, 400), kWhite); // paper where nothing is drawn
    EXPECT_EQ(at(one, 590, 835), kBlue);  // the part of the overhanging square on the page
    EXPECT_EQ(at(two, 30, 30), kBlack);
    EXPECT_EQ(at(two, 150, 10), kWhite);     // where page 1's green square would land unclipped
    EXPECT_EQ(at(one, 150, 845 + 10), desk); // the gap between the sheets: no green there either
    EXPECT_EQ(at(one, 300, -3), desk);       // above the first sheet: desk, its frame right at the edge
    EXPECT_EQ(at(one, 300, -1), grey(DocumentLayout::kSheetFrameGrey));
    // The shadow darkens the desk below the sheet, fading out away from it.
    const std::uint32_t nearShadow = at(one, 300, one.height + 1.5),
                        farShadow = at(one, 300, one.height + 3.5);
    EXPECT_LT(nearShadow & 0xff, farShadow & 0xff);
    EXPECT_LT(farShadow & 0xff, desk & 0xff);

    // Tiles meet without seams: a region painted on its own equals that part of the whole.
    ImageBuffer tile;
    const Rect region{std::floor(one.x + one.width) - 20, std::floor(one.y + one.height) - 20, 30, 30};
    ASSERT_TRUE(drawing->renderRegion(region, 1, tile, error)) << error;
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 30; x += 3)
            EXPECT_EQ(pixelAt(tile, x, y),
                      pixelAt(image, static_cast<int>(region.x) + x, static_cast<int>(region.y) + y))
                << x << "," << y;

    // Exports never paint the desk: on paper the same places are white.
    Canvas paper(static_cast<int>(drawing->width()), static_cast<int>(drawing->height()));
    drawing->withView([&](const DocumentView& view) {
        EXPECT_TRUE(view.paint(paper.cr(), {0, 0, view.width(), view.height()}, 1, error,
                               DocumentView::Backdrop::Paper))
            << error;
    });
    EXPECT_EQ(paper.pixel(2, 2), kWhite);
    EXPECT_EQ(paper.pixel(static_cast<int>(one.x + 150), static_cast<int>(one.y + 855)), kWhite);
    EXPECT_EQ(paper.pixel(static_cast<int>(one.x + 300), static_cast<int>(one.y + one.height + 1.5)), kWhite);
    EXPECT_EQ(paper.pixel(static_cast<int>(one.x + 150), static_cast<int>(one.y + 150)), kRed);
}

TEST(PageFraming, PdfPagesAreExactlyThePageSizesAndTheSheetStacksThem) {
    auto drawing = drawingOf(twoPageDocument(), Framing::Page);
    ASSERT_TRUE(drawing);
    TempFolder folder;
    ExportResult pages, sheet;
    std::string error;
    ASSERT_TRUE(drawing->writePDF({folder.path().string(), "Pages"}, PdfLayout::Pages, pages, error))
        << error;
    ASSERT_TRUE(drawing->writePDF({folder.path().string(), "Sheet"}, PdfLayout::Sheet, sheet, error))
        << error;
    expectPageSizes(pdfPageSizes(readFile(pages.output)), {kA4Portrait, kA5Landscape}, "media boxes");
    expectPageSizes(pdfPageSizes(readFile(sheet.output)), {{0, 0, drawing->width(), drawing->height()}},
                    "sheet");
    if (const auto sizes = pdfinfoPageSizes(pages.output); !sizes.empty())
        expectPageSizes(sizes, {kA4Portrait, kA5Landscape}, "pdfinfo");

    // An empty page is a blank page of its size, not the smallest sheet.
    auto empty = drawingOf(xhtmlDocument({svgPage("", kA5LandscapeSize)}), Framing::Page);
    ASSERT_TRUE(empty);
    std::ostringstream out;
    ASSERT_TRUE(empty->writePDF(out, PdfLayout::Pages, error)) << error;
    expectPageSizes(pdfPageSizes(out.str()), {kA5Landscape}, "empty page");
}

TEST(PageFraming, PngPagesAreThePageSizesAtTheResolutionWithWhatLiesOffThePageCut) {
    auto drawing = drawingOf(twoPageDocument(), Framing::Page);
    ASSERT_TRUE(drawing);
    TempFolder folder;
    ExportResult result;
    std::string error;
    PngExportOptions options;
    options.dpi = 192;
    ASSERT_TRUE(drawing->writePNG({folder.path().string(), "Logo"}, options, result, error)) << error;
    ASSERT_EQ(result.otherFiles.size(), 1u);
    const PngFile one(result.output), two(result.otherFiles[0]);
    EXPECT_EQ(one.width, 1191); // ceil(595.2756 × 2)
    EXPECT_EQ(one.height, 1684);
    EXPECT_EQ(two.width, 1191);
    EXPECT_EQ(two.height, 840);
    EXPECT_EQ(one.pixel(300, 300), kRed);
    EXPECT_EQ(one.pixel(1185, 1680), kBlue);
    EXPECT_EQ(one.pixel(800, 800), kWhite);
    EXPECT_EQ(two.pixel(60, 60), kBlack);

    // An empty page is white, of its size.
    auto empty = drawingOf(xhtmlDocument({svgPage("", kA5LandscapeSize)}), Framing::Page);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->writePNG({folder.path().string(), "Empty"}, {}, result, error)) << error;
    const PngFile blank(result.output);
    EXPECT_EQ(blank.width, 596);
    EXPECT_EQ(blank.height, 420);
    EXPECT_EQ(blank.pixel(300, 200), kWhite);

    // A page too large for a PNG is refused by its page size even when its content is small.
    const std::string huge =
        xhtmlDocument({svgPage(rect(0, 0, 10, 10, "fill:#ff0000"), "width=\"40000\" height=\"100\"")});
    auto content = drawingOf(huge, Framing::Content);
    auto page = drawingOf(huge, Framing::Page);
    ASSERT_TRUE(content && page);
    EXPECT_TRUE(content->writePNG({folder.path().string(), "Small"}, {}, result, error)) << error;
    EXPECT_FALSE(page->writePNG({folder.path().string(), "Huge"}, {}, result, error));
    EXPECT_NE(error.find("40000 by 100 pixels at 96 dpi, more than a PNG can be made of"), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(folder.path() / "Huge.png"));
}

TEST(PageFraming, TheSvgDocumentNestsEachPageAtItsPageSizeClipped) {
    auto drawing = drawingOf(twoPageDocument(), Framing::Page);
    ASSERT_TRUE(drawing);
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(drawing->writeSVG(out, {}, error)) << error;
    const std::string svg = out.str();
    EXPECT_EQ(svg.find("pictavo-page-rules"), std::string::npos);
    static const std::regex nested(R"#(<svg [^>]*id="svgRoot"[^>]*>)#");
    std::vector<std::string> tags;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), nested); it != std::sregex_iterator(); ++it)
        tags.push_back(it->str());
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_NE(tags[0].find("width=\"595.2756\" height=\"841.8898\""), std::string::npos) << tags[0];
    EXPECT_NE(tags[0].find("viewBox=\"0 0 595.2756 841.8898\""), std::string::npos) << tags[0];
    EXPECT_NE(tags[1].find("width=\"595.2756\" height=\"419.5276\""), std::string::npos) << tags[1];
    for (const auto& tag : tags)
        EXPECT_NE(tag.find("overflow=\"hidden\""), std::string::npos) << tag;

    // Another SVG tool shows it as the view's exports do: the pages where the view puts them, nothing of
    // page 1 beyond its edges.
    const int width = static_cast<int>(std::ceil(drawing->width())),
              height = static_cast<int>(std::ceil(drawing->height()));
    const ImageBuffer image = renderSvg(svg, width, height);
    ASSERT_EQ(image.width, width);
    const Rect one = drawing->pageFrame(0), two = drawing->pageFrame(1);
    auto at = [&](const Rect& frame, double x, double y) {
        return pixelAt(image, static_cast<int>(frame.x + x), static_cast<int>(frame.y + y));
    };
    EXPECT_EQ(at(one, 150, 150), kRed);
    EXPECT_EQ(at(one, 590, 835), kBlue);
    EXPECT_EQ(at(one, 605, 835), kWhite); // the overhanging square stops at the page's edge
    EXPECT_EQ(at(one, 150, 855), kWhite);
    EXPECT_EQ(at(two, 150, 10), kWhite);
    EXPECT_EQ(at(two, 30, 30), kBlack);

    // Standalone pages are cut to their page too.
    EXPECT_NE(drawing->withView([](const DocumentView& view) { return view.standalonePage(1); })
                  .find("viewBox=\"0 0 595.2756 419.5276\""),
              std::string::npos);
}

// A content-framed drawing draws what page framing shows of each page from its own view (the conversion
// check compares those pictures with the drawing's stored ones): the same pixels as a page-framed view, the
// off-page squares cut away.
TEST(PageFraming, AContentFramedViewDrawsThePageAreaAsAPageFramedOneDoes) {
    const auto content = drawingOf(twoPageDocument(), Framing::Content);
    const auto page = drawingOf(twoPageDocument(), Framing::Page);
    ASSERT_TRUE(content && page);
    ASSERT_TRUE(content->pageAreas());
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE("page " + std::to_string(index + 1));
        ImageBuffer fromContent, fromPage;
        std::string error;
        ASSERT_TRUE(content->renderPageAreaAt(index, 181, 128, fromContent, error)) << error;
        ASSERT_TRUE(page->renderPageAreaAt(index, 181, 128, fromPage, error)) << error;
        EXPECT_EQ(fromContent.pixels, fromPage.pixels);
        // Not the content box: page 1's is the red and blue squares alone, with no white margin at the top.
        EXPECT_EQ(pixelAt(fromContent, 90, 2), 0xffffffffu);
    }
}
