// The exports of a drawing: an SVG document other tools open and render as the view does, images written
// once each, PNG pages, the converted text as it was, and no file left behind when a write fails.
#include "base/FileURL.h"
#include "core/TMPManager.h"
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace render_test;
using pictavo::ConversionError;
using pictavo::document::ExportResult;
using pictavo::document::ExportTarget;
using pictavo::document::PngExportOptions;
using pictavo::document::SvgExportOptions;
using pictavo::render::Drawing;
using pictavo::render::ImageBuffer;

namespace {

// An image file in the image store, as a conversion would have saved it; the drawing takes it over.
std::string storeImage(const std::string& name, const std::string& bytes) {
    // The store belongs to the whole process, so the tests use different names to keep out of each
    // other's way. The returned URL goes both into the page text and into the list given to the
    // drawing.
    const fs::path path = fs::path(pictavo::TMPManager::sharedManager().directory()) / name;
    testsupport::writeFile(path, bytes);
    return pictavo::fileURLFromPath(path.string());
}

// Goes through a file because writeBmp() writes to a path. The bytes can then be stored under
// several names to make duplicates.
std::string bmpBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, int side = 8) {
    TempFolder folder;
    writeBmp(folder.path() / "x.bmp", r, g, b, side);
    return readFile(folder.path() / "x.bmp");
}

// Written with preserveAspectRatio="none", so the bitmap fills the given frame whatever its own
// proportions.
std::string imageElement(const std::string& url, double x, double y, double w, double h) {
    return "<image x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\" xlink:href=\"" + url + "\" />\n";
}

// Returns null after recording the error when the text cannot be loaded, so callers assert the
// pointer before using it. The urls name the image files the drawing takes over.
std::unique_ptr<Drawing> drawingOf(const std::vector<std::string>& pages,
                                   std::vector<std::string> urls = {}) {
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(xhtmlDocument(pages)),
                                              std::move(urls), error);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. The order is by
    // byte: '-' comes before '.', which puts Logo-1.png ahead of Logo.svg.
    std::sort(names.begin(), names.end());
    return names;
}

std::set<std::string> imageReferences(const std::string& text) {
    // Found by hand: a regular expression recurses once per character and overflows the stack on the
    // long data: URIs of embedded images.
    static constexpr std::string_view kHref = "xlink:href=\"";
    // A set, so an image placed several times counts once.
    std::set<std::string> refs;
    for (auto at = text.find(kHref); at != std::string::npos; at = text.find(kHref, at)) {
        at += kHref.size();
        const auto end = text.find('"', at);
        // An attribute that is never closed ends the search.
        if (end == std::string::npos)
            break;
        if (end > at && text[at] != '#') // references inside the page (gradients) are not images
            refs.insert(text.substr(at, end - at));
    }
    return refs;
}

// What an SVG tool sees first: the root element's name and namespace, and whether any element anywhere is
// a script or lies outside the SVG namespace.
struct SvgShape {
    // Stays false when the text is not well-formed XML; the other fields then keep their defaults
    // and say nothing.
    bool parsed = false;
    std::string rootName, rootNamespace;
    bool script = false, foreignElement = false;
};

// Walks siblings in a loop and recurses for children, so the stack grows with nesting depth and
// not with the number of shapes. Flags are set and never cleared, so one offending element is
// enough.
void visit(xmlNode* node, SvgShape& shape) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // Compares the local name, so a script element counts whatever its namespace.
        if (xmlStrEqual(node->name, BAD_CAST "script"))
            shape.script = true;
        // An element without a namespace counts as foreign as well.
        if (!node->ns || !xmlStrEqual(node->ns->href, BAD_CAST kSvgNamespace.c_str()))
            shape.foreignElement = true;
        visit(node->children, shape);
    }
}

SvgShape svgShape(const std::string& text) {
    SvgShape shape;
    // XML_PARSE_HUGE lifts libxml2's built-in size limits, which a long data: URI of an embedded
    // image could exceed.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc)
        return shape;
    shape.parsed = true;
    xmlNode* root = xmlDocGetRootElement(doc);
    // Copied into strings, since the node's memory goes with xmlFreeDoc() below.
    shape.rootName = reinterpret_cast<const char*>(root->name);
    shape.rootNamespace = root->ns ? reinterpret_cast<const char*>(root->ns->href) : "";
    visit(root, shape);
    xmlFreeDoc(doc);
    return shape;
}

// rsvg-convert, found on the PATH; empty when it is not installed.
std::string rsvgConvert() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    // Takes the first match in PATH order. Empty entries are skipped, and an unset PATH is treated
    // as empty.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / "rsvg-convert").c_str(), X_OK) == 0)
            return (fs::path(folder) / "rsvg-convert").string();
    return {};
}

// Renders svg with rsvg-convert in a child process onto white, at 96 dpi; false when it failed.
bool renderWithRsvgConvert(const fs::path& svg, const fs::path& png) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string tool = rsvgConvert();
        // The argument list is variadic, so its end must be a null pointer of the right type;
        // hence the cast.
        execl(tool.c_str(), "rsvg-convert", "--background-color=white", "--dpi-x=96", "--dpi-y=96", "-o",
              png.c_str(), svg.c_str(), static_cast<char*>(nullptr));
        // Reached just when execl() fails. _exit() leaves without running the parent's exit
        // handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    int status = 0;
    // Covers a failed fork (child is -1), a failed wait, a child killed by a signal and a non-zero
    // exit status.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Share of pixels whose colour differs by more than anti-aliasing would explain; -1 when the sizes differ.
double differingShare(const fs::path& png, const ImageBuffer& expected) {
    // Cairo returns a surface object even when the file cannot be read, with the failure in its
    // status. Such a file also gives -1, and the surface must be destroyed either way.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(surface) != expected.width ||
        cairo_image_surface_get_height(surface) != expected.height) {
        cairo_surface_destroy(surface);
        return -1;
    }
    // Pending drawing has to be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::size_t differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            // The two images may pad their rows differently, so each is addressed with its own
            // stride; a pixel takes 4 bytes in both.
            const unsigned char* a = data + y * stride + x * 4;
            const unsigned char* b = expected.pixels.data() + y * expected.stride + x * 4;
            // One channel more than 64 apart is enough, and the break counts the pixel once.
            // Values 200 and 130 differ by 70 and count; a difference of exactly 64 does not.
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a[c]) - int(b[c])) > 64) {
                    ++differing;
                    break;
                }
        }
    cairo_surface_destroy(surface);
    // Converting to double first keeps the product of width and height from overflowing int. 50
    // differing pixels in a 100 by 100 image give 0.005.
    return double(differing) / (double(expected.width) * expected.height);
}

// Writes the drawing as SVG, renders that with rsvg-convert and compares it with the view's own painting.
void expectRsvgRendersLikeTheView(const Drawing& drawing, const std::string& label) {
    // The ASSERT macros in here return from this helper and not from the test that called it, so a
    // test goes on to its next statement after a failure.
    TempFolder folder;
    ExportResult result;
    std::string error;
    // Default options write the images beside the document, so the SVG must stay in this folder
    // while it is rendered.
    ASSERT_TRUE(drawing.writeSVG({folder.path().string(), "drawing"}, {}, result, error)) << label << error;
    const std::string text = readFile(result.output);
    const SvgShape shape = svgShape(text);
    ASSERT_TRUE(shape.parsed) << label;
    EXPECT_EQ(shape.rootName, "svg") << label;
    EXPECT_EQ(shape.rootNamespace, kSvgNamespace) << label;
    EXPECT_FALSE(shape.script) << label;
    EXPECT_FALSE(shape.foreignElement) << label;
    // References are relative to the SVG. They can be used as file names directly because names
    // made from "drawing" need no encoding.
    for (const auto& reference : imageReferences(text))
        EXPECT_TRUE(fs::exists(folder.path() / reference)) << label << ": " << reference;

    // Fractional sizes are rounded up to whole pixels. The picture from rsvg-convert must come out
    // at the same size, or the comparison returns -1.
    const ImageBuffer view =
        statedWidths(static_cast<int>(std::ceil(drawing.width())),
                     static_cast<int>(std::ceil(drawing.height())), [&](cairo_t* cr) {
                         drawing.withView([&](const auto& v) {
                             return v.paint(cr, {0, 0, drawing.width(), drawing.height()}, 1, error);
                         });
                     });
    const fs::path png = folder.path() / "rendered.png";
    ASSERT_TRUE(renderWithRsvgConvert(result.output, png)) << label;
    const double share = differingShare(png, view);
    // Needed beside the upper bound: -1 would pass the check for less than 0.01.
    EXPECT_GE(share, 0) << label << ": rsvg-convert made an image of another size";
    EXPECT_LT(share, 0.01) << label;
}

// Runs fn in a forked child (keeping this process's powers: the store's folder is private to us).
bool inChild(const std::function<bool()>& fn) {
    // Process-wide changes such as resource limits and signal handling stay in the child. Failures
    // recorded there would not reach this process, so fn reports through its return value, which
    // becomes the exit status.
    const pid_t child = fork();
    if (child == 0)
        _exit(fn() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A macro and not a function, because GTEST_SKIP() returns from the function it stands in; it has
// to be the test body itself.
#define REQUIRE_RSVG_CONVERT()                                                                               \
    if (rsvgConvert().empty())                                                                               \
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)"

} // namespace

TEST(DrawingExport, SvgToolsRenderTheSvgAsTheViewShowsIt) {
    REQUIRE_RSVG_CONVERT();
    const std::string red = storeImage("RED.bmp", bmpBytes(255, 0, 0));
    const std::string blue = storeImage("BLUE.bmp", bmpBytes(0, 0, 255));
    // Two pages of different widths with a rule between them, content at negative coordinates, and a
    // stretched bitmap on each.
    auto drawing =
        drawingOf({svgPage(rect(-50, -20, 100, 60, "fill:#00ff00") + imageElement(red, -40, -10, 60, 20)),
                   svgPage(rect(300, 400, 40, 160, "fill:#000000;stroke:#ff0000;stroke-width:4") +
                           imageElement(blue, 310, 420, 20, 100))},
                  {red, blue});
    ASSERT_TRUE(drawing);
    // Checks the written SVG's structure first and then its picture, with the images beside it.
    expectRsvgRendersLikeTheView(*drawing, "hand-made");
}

TEST(DrawingExport, SvgToolsRenderCorpusDrawingsAsTheViewShowsThem) {
    REQUIRE_RSVG_CONVERT();
    // The corpus is optional, so the test is skipped where the folder is not found.
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    for (const char* name : {"rizaldihabibie+book_template__cc40fbc554.cdr", // two pages
                             "lmncafe+greenstar__4bbe1ccc11.cdr",            // bitmaps
                             "Banisaputra+comprof__56475d31f7.cdr"}) {       // a bitmap pattern fill
        ConversionError error;
        auto drawing = Drawing::open((testsupport::corpusFolder() / name).string(), error);
        // Fatal, as there is no drawing to compare; the names after a failing one are then not
        // tried.
        ASSERT_TRUE(drawing) << name << ": " << error.description;
        expectRsvgRendersLikeTheView(*drawing, name);
    }
}

TEST(DrawingExport, EachDistinctImageIsWrittenOnceBesideOrEmbedded) {
    // Sameness is judged by content: FIRST and COPY have equal bytes under different names, OTHER
    // has the same size in another colour. Four placements therefore lead to three files.
    const std::string bytes = bmpBytes(255, 0, 0);
    const std::string first = storeImage("FIRST.bmp", bytes);
    const std::string copy = storeImage("COPY.bmp", bytes);
    const std::string other = storeImage("OTHER.bmp", bmpBytes(0, 255, 0));
    // A vector pattern fill as libcdr hands it over: SVG text, which stays SVG.
    const std::string vector = storeImage(
        "VECTOR.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
                      "height=\"4\" fill=\"#00f\"/></svg>");
    auto drawing =
        drawingOf({svgPage(imageElement(first, 0, 0, 10, 10) + imageElement(copy, 20, 0, 10, 10) +
                           imageElement(other, 40, 0, 10, 10) + imageElement(vector, 60, 0, 10, 10))},
                  {first, copy, other, vector});
    ASSERT_TRUE(drawing);

    TempFolder folder;
    ExportResult result;
    std::string error;
    ASSERT_TRUE(drawing->writeSVG({folder.path().string(), "Logo"}, {}, result, error)) << error;
    // Numbers follow the order of first use. COPY shares Logo-1.png, OTHER becomes Logo-2.png, and
    // the vector fill takes the next number but keeps its .svg form.
    EXPECT_EQ(entries(folder.path()),
              (std::vector<std::string>{"Logo-1.png", "Logo-2.png", "Logo-3.svg", "Logo.svg"}));
    const std::string text = readFile(result.output);
    EXPECT_EQ(imageReferences(text), (std::set<std::string>{"Logo-1.png", "Logo-2.png", "Logo-3.svg"}));
    // The eight-byte PNG signature: the stored BMP has been converted and not just renamed.
    EXPECT_EQ(readFile(folder.path() / "Logo-1.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Lists the three images; the document itself is in result.output.
    EXPECT_EQ(result.otherFiles.size(), 3u);

    // Embedded: one file, every reference a data: URI of PNG (or of the SVG fill).
    TempFolder alone;
    SvgExportOptions embed;
    embed.embedImages = true;
    // Reuses result, so result.output names the embedded document from here on. The comparison
    // with the stream at the end relies on that.
    ASSERT_TRUE(drawing->writeSVG({alone.path().string(), "Logo"}, embed, result, error)) << error;
    EXPECT_EQ(entries(alone.path()), std::vector<std::string>{"Logo.svg"});
    const auto refs = imageReferences(readFile(result.output));
    ASSERT_EQ(refs.size(), 3u);
    std::size_t png = 0;
    // Adds 1 for each reference that starts with the PNG prefix, as true converts to 1.
    for (const auto& ref : refs)
        png += ref.starts_with("data:image/png;base64,");
    EXPECT_EQ(png, 2u);
    EXPECT_TRUE(std::any_of(refs.begin(), refs.end(), [](const std::string& ref) {
        return ref.starts_with("data:image/svg+xml;base64,");
    }));

    // The same on a stream; without embedding a drawing with images cannot go there.
    std::ostringstream stream;
    // Images beside the document have no place on a stream, so this is refused. It must not write
    // anything before failing: the same stream is used again below and compared in full.
    EXPECT_FALSE(drawing->writeSVG(stream, {}, error));
    EXPECT_NE(error.find("embedded"), std::string::npos);
    ASSERT_TRUE(drawing->writeSVG(stream, embed, error)) << error;
    EXPECT_EQ(stream.str(), readFile(result.output));
}

// Every font-family value of an SVG text, in document order.
std::vector<std::string> fontFamilies(const std::string& text) {
    // Keeps repeats and their order, unlike imageReferences(), since the test compares the values
    // one by one.
    std::vector<std::string> families;
    static constexpr std::string_view kFamily = "font-family=\"";
    for (auto at = text.find(kFamily); at != std::string::npos; at = text.find(kFamily, at)) {
        at += kFamily.size();
        families.push_back(text.substr(at, text.find('"', at) - at));
    }
    return families;
}

// Counts matches that do not overlap. The searched text must not be empty, or the position would
// never move on.
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(DrawingExport, SvgDocumentReadsTheSameWithoutOurFontsAndStoresEachImageOnce) {
    const std::string bytes = bmpBytes(200, 30, 30, 16);
    // The same photograph under two names, so the one picture is reached through different URLs as
    // well as different placements.
    const std::string photo = storeImage("PHOTO.bmp", bytes), again = storeImage("AGAIN.bmp", bytes);
    const std::string text =
        "<text x=\"10\" y=\"200\"><tspan font-family=\"Arial\" font-size=\"20\">Sans</tspan>"
        "</text>\n<text x=\"10\" y=\"240\"><tspan font-family=\"Georgia\" "
        "font-size=\"20\">Serif</tspan></text>\n";
    // One photograph placed three times: plainly, stretched, and mirrored and turned about its centre.
    const std::string turned =
        "<image x=\"120\" y=\"100\" width=\"60\" height=\"20\" transform=\" translate(150, "
        "110)  scale(-1, 1)  rotate(30)  translate(-150, -110) \" xlink:href=\"" +
        again + "\" />\n";
    auto drawing = drawingOf(
        {svgPage(text + imageElement(photo, 0, 0, 40, 40) + imageElement(again, 50, 0, 80, 20) + turned)},
        {photo, again});
    ASSERT_TRUE(drawing);

    // Beside: named after the document, a name that needs encoding in a reference included.
    TempFolder folder;
    ExportResult result;
    std::string error;
    ASSERT_TRUE(drawing->writeSVG({folder.path().string(), "Café #1"}, {}, result, error)) << error;
    // On disk the name stays as given; encoding applies to references alone.
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"Café #1-1.png", "Café #1.svg"}));
    const std::string beside = readFile(result.output);
    // The é is C3 A9 in UTF-8, the space 20 and the number sign 23. Left as it is, the number sign
    // would start a fragment and cut the file name short.
    EXPECT_EQ(imageReferences(beside), std::set<std::string>{"Caf%C3%A9%20%231-1.png"});
    // The original family stays first, so a system that has it uses it; then come a substitute and
    // a generic family that matches its style, sans or serif.
    EXPECT_EQ(fontFamilies(beside), (std::vector<std::string>{"'Arial', 'Liberation Sans', sans-serif",
                                                              "'Georgia', 'DejaVu Serif', serif"}));
    // Text set in a wider face than ours is not cut at the content box.
    EXPECT_NE(beside.find("overflow=\"visible\""), std::string::npos);
    // A second export into the same folder takes new names for all of its files.
    ExportResult second;
    ASSERT_TRUE(drawing->writeSVG({folder.path().string(), "Café #1"}, {}, second, error)) << error;
    // The counter goes to the base name, so the image follows as "_1-1": document and image can be
    // recognised as one export.
    EXPECT_EQ(fs::path(second.output).filename(), "Café #1_1.svg");
    EXPECT_EQ(imageReferences(readFile(second.output)), std::set<std::string>{"Caf%C3%A9%20%231_1-1.png"});
    // The first export's image is still there and equal to the new one.
    EXPECT_EQ(readFile(folder.path() / "Café #1-1.png"), readFile(folder.path() / "Café #1_1-1.png"));

    // Embedded: the photograph once, and every placement where it was.
    SvgExportOptions embed;
    embed.embedImages = true;
    TempFolder alone;
    ASSERT_TRUE(drawing->writeSVG({alone.path().string(), "Logo"}, embed, result, error)) << error;
    const std::string embedded = readFile(result.output);
    // The picture data is stored once, and the three placements refer to it through use elements.
    EXPECT_EQ(occurrences(embedded, "data:image/png;base64,"), 1u);
    EXPECT_EQ(occurrences(embedded, "<use "), 3u);
    EXPECT_TRUE(svgShape(embedded).parsed);

    // Skips just here, so the checks above still run where the tool is missing.
    if (rsvgConvert().empty())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    ImageBuffer view;
    // The whole drawing at scale 1 serves as the reference for both SVG files, beside and embedded
    // alike.
    ASSERT_TRUE(drawing->renderRegion({0, 0, drawing->width(), drawing->height()}, 1, view, error)) << error;
    // Each rendered where it was written, so that the images beside resolve.
    for (const fs::path& svg : {folder.path() / "Café #1.svg", fs::path(result.output)}) {
        ASSERT_TRUE(renderWithRsvgConvert(svg, alone.path() / "look.png")) << svg;
        const double share = differingShare(alone.path() / "look.png", view);
        EXPECT_GE(share, 0) << svg;
        EXPECT_LT(share, 0.01) << svg;
        // Removed so that the next round cannot be compared with this round's picture.
        fs::remove(alone.path() / "look.png");
    }
}

TEST(DrawingExport, XhtmlIsTheConvertedTextWithBareImageNames) {
    const std::string bytes = bmpBytes(0, 0, 255);
    const std::string one = storeImage("ONE.bmp", bytes), two = storeImage("TWO.bmp", bytes);
    // Kept in a variable because the export is compared with this text character by character.
    const std::string xhtml =
        xhtmlDocument({svgPage(imageElement(one, 0, 0, 5, 5) + imageElement(two, 9, 0, 5, 5))});
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(xhtml), {one, two}, error);
    ASSERT_TRUE(drawing) << error;
    TempFolder folder;
    ExportResult result;
    ASSERT_TRUE(drawing->writeXHTML({folder.path().string(), "Logo"}, result, error)) << error;
    EXPECT_EQ(result.output, (folder.path() / "Logo.xhtml").string());
    // TWO.bmp has the same content, so one file is written, under the name of the first.
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"Logo.xhtml", "ONE.bmp"}));
    std::string expected = xhtml;
    // Each URL occurs once in the text, so one replacement apiece is enough. Both become ONE.bmp,
    // and nothing else may differ.
    for (const std::string& url : {one, two})
        expected.replace(expected.find(url), url.size(), "ONE.bmp");
    EXPECT_EQ(readFile(result.output), expected);
    // Unlike the SVG export, this one passes the image on as it was stored, without converting it
    // to PNG.
    EXPECT_EQ(readFile(folder.path() / "ONE.bmp"), bytes);
}

TEST(DrawingExport, PngPagesAtAnyResolutionOnWhiteOrClear) {
    auto twoPages = drawingOf({svgPage(rect(0, 0, 96, 48, "fill:#ff0000") + rect(96, 0, 4, 4, "fill:none")),
                               svgPage(rect(0, 0, 10, 10, "fill:#0000ff"))});
    ASSERT_TRUE(twoPages);
    TempFolder folder;
    // Takes the name of the second page alone; the first page's name is still free.
    testsupport::writeFile(folder.path() / "Logo-p2.png", "taken");
    ExportResult result;
    std::string error;
    PngExportOptions options;
    // Natural size is 96 dpi, so 192 doubles both dimensions.
    options.dpi = 192;
    ASSERT_TRUE(twoPages->writePNG({folder.path().string(), "Logo"}, options, result, error)) << error;
    // The pages keep one number together when a name is taken.
    EXPECT_EQ(fs::path(result.output).filename(), "Logo_1-p1.png");
    // The first page is result.output and the remaining pages are in otherFiles.
    ASSERT_EQ(result.otherFiles.size(), 1u);
    EXPECT_EQ(fs::path(result.otherFiles[0]).filename(), "Logo_1-p2.png");
    EXPECT_EQ(readFile(folder.path() / "Logo-p2.png"), "taken");

    // Reads one pixel and reports the image's size. It returns 0 outside the image and also for a
    // file that cannot be read, whose size is then 0. As 0 is also a clear pixel, the tests check
    // the width too.
    auto pixels = [](const std::string& path, int x, int y, int& width, int& height) {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        cairo_surface_flush(surface);
        std::uint32_t value = 0;
        if (x < width && y < height)
            std::memcpy(&value,
                        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) +
                            x * 4,
                        4);
        cairo_surface_destroy(surface);
        return value;
    };
    int width = 0, height = 0;
    EXPECT_EQ(pixels(result.output, 10, 10, width, height), kRed);
    EXPECT_EQ(width, 200); // 100 user units at twice the natural size
    EXPECT_EQ(height, 96);
    // The unpainted rectangle from 96 to 100 widens the page to 200 pixels, and its last columns
    // show the white background.
    EXPECT_EQ(pixels(result.output, 199, 0, width, height), kWhite);

    auto onePage =
        drawingOf({svgPage(rect(0, 0, 20, 10, "fill:#0000ff") + rect(20, 0, 20, 10, "fill:none"))});
    ASSERT_TRUE(onePage);
    // Back to the default resolution as well, which the width of 40 for 40 units confirms below.
    options = {};
    options.transparent = true;
    ASSERT_TRUE(onePage->writePNG({folder.path().string(), "Single"}, options, result, error)) << error;
    // A drawing with one page gets no page suffix.
    EXPECT_EQ(fs::path(result.output).filename(), "Single.png");
    EXPECT_EQ(pixels(result.output, 5, 5, width, height), kBlue);
    // All four channels are 0, so the unpainted half is fully transparent and not white.
    EXPECT_EQ(pixels(result.output, 30, 5, width, height), 0u);
    EXPECT_EQ(width, 40);

    std::ostringstream stream;
    EXPECT_TRUE(onePage->writePNG(stream, options, error)) << error;
    // File and stream get the same bytes for the same options.
    EXPECT_EQ(stream.str(), readFile(result.output));
    // A stream can take one image, so a drawing with two pages is refused.
    EXPECT_FALSE(twoPages->writePNG(stream, options, error));
    // A thousand times the natural size: 40 by 10 units would need 40,000 by 10,000 pixels. The
    // export has to refuse with a message and leave no file.
    options.dpi = 96 * 1000;
    EXPECT_FALSE(onePage->writePNG({folder.path().string(), "Huge"}, options, result, error));
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder.path() / "Huge.png"));
}

TEST(DrawingExport, ReplacingTargetTakesExactlyTheNameButImagesNeverOverwrite) {
    const std::string image = storeImage("SHARED.bmp", bmpBytes(1, 2, 3));
    auto drawing = drawingOf({svgPage(imageElement(image, 0, 0, 5, 5))}, {image});
    ASSERT_TRUE(drawing);
    TempFolder folder;
    testsupport::writeFile(folder.path() / "Chosen.svg", "old");
    // Occupies the first name the export would give its image.
    testsupport::writeFile(folder.path() / "Chosen-1.png", "someone else's");
    ExportResult result;
    std::string error;
    // The third member of the target, true here, makes the document replace the file of that name
    // instead of moving on to a free one.
    ASSERT_TRUE(drawing->writeSVG({folder.path().string(), "Chosen", true}, {}, result, error)) << error;
    EXPECT_EQ(result.output, (folder.path() / "Chosen.svg").string());
    // The permission to replace covers the document alone, so the image skips the taken number 1.
    EXPECT_EQ(imageReferences(readFile(result.output)), std::set<std::string>{"Chosen-2.png"});
    EXPECT_EQ(readFile(folder.path() / "Chosen-1.png"), "someone else's");
}

TEST(DrawingExport, FailedExportsLeaveNothingBehind) {
    const std::string image = storeImage("GONE.bmp", bmpBytes(9, 9, 9));
    // A well-formed URL into the store for which no file is ever written.
    const std::string missing = pictavo::fileURLFromPath(
        (fs::path(pictavo::TMPManager::sharedManager().directory()) / "NEVER-SAVED.bmp").string());
    auto drawing = drawingOf({svgPage(imageElement(image, 0, 0, 5, 5) + imageElement(missing, 9, 0, 5, 5))},
                             {image, missing});
    ASSERT_TRUE(drawing);
    TempFolder folder;
    ExportResult result;
    std::string error;
    // The first image is written before the second turns out unreadable: it must go again.
    EXPECT_FALSE(drawing->writeSVG({folder.path().string(), "Logo"}, {}, result, error));
    // This call sets the error checked next, which must name the file that could not be read.
    EXPECT_FALSE(drawing->writeXHTML({folder.path().string(), "Logo"}, result, error));
    EXPECT_NE(error.find("NEVER-SAVED"), std::string::npos) << error;
    EXPECT_TRUE(result.output.empty());
    EXPECT_TRUE(entries(folder.path()).empty());

    // The chosen name is a folder that cannot be replaced: the image already written beside goes again.
    auto readable = drawingOf({svgPage(imageElement(image, 0, 0, 5, 5))}, {image});
    ASSERT_TRUE(readable);
    fs::create_directory(folder.path() / "Logo.svg");
    // With a file inside, the folder cannot be removed as an empty one could.
    testsupport::writeFile(folder.path() / "Logo.svg" / "inside", "x");
    // Replacing is allowed here, so the failure comes from the folder standing in the document's
    // place, after the image has been written.
    EXPECT_FALSE(readable->writeSVG({folder.path().string(), "Logo", true}, {}, result, error));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"Logo.svg"});
}

TEST(DrawingExport, FullDiskAfterTheImagesRemovesThemToo) {
    // Two pixels a side keep the PNG well below the size limit set further down.
    const std::string image = storeImage("SMALL.bmp", bmpBytes(5, 5, 5, 2));
    std::string content = imageElement(image, 0, 0, 5, 5);
    // 200 shapes bring the page's text well over 4096 bytes, so the document cannot be written in
    // full.
    for (int i = 0; i < 200; ++i)
        content += rect(i, i, 10, 10, "fill:#123456");
    auto drawing = drawingOf({svgPage(content), svgPage(content)}, {image});
    ASSERT_TRUE(drawing);
    TempFolder folder;
    // The images are already in the store; now writes fail past a few kB, the way a full disk does: the
    // small PNG beside gets written, the document or the second page does not.
    const bool failedCleanly = inChild([&] {
        // By default this signal ends the process as soon as the limit is passed. Ignored, it lets
        // the write fail with an error that the export can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit in bytes, applied to each file by itself; it does not limit the
        // total.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        ExportResult result;
        std::string error;
        SvgExportOptions pages;
        // Also writes the pages as files of their own, so there is more to clean up.
        pages.pageFiles = true;
        // Joined with &&, so a single export that succeeds, a leftover output path or an empty
        // message makes the child report failure.
        return !drawing->writeSVG({folder.path().string(), "Logo"}, pages, result, error) &&
               !drawing->writeXHTML({folder.path().string(), "Logo"}, result, error) &&
               !drawing->writePNG({folder.path().string(), "Logo"}, {300, false}, result, error) &&
               result.output.empty() && !error.empty();
    });
    EXPECT_TRUE(failedCleanly);
    // Checked in the parent: the child works on the same folder, and it leaves through _exit(), so
    // its copy of the TempFolder is never destroyed and cannot hide leftovers.
    EXPECT_TRUE(entries(folder.path()).empty());
}
