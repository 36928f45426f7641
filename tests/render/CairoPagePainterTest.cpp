// The thumbnail painter: the parser's calls painted as the SVG page writer and the document view would show
// them, and real drawings' first pages compared with the viewer's rendering.
#include "CairoPagePainter.h"
#include "CDR2SVG.h"
#include "Drawing.h"
#include "RVNGSVGDrawingGenerator.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "WorkerProcess.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace pictavo;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;
using render::CairoPagePainter;
using render::ImageBuffer;
using render::Rect;

namespace {

// Tests the thumbnail painter by feeding it drawing calls and reading back pixels and the content
// box. The helpers build librevenge property lists, mostly in inches, while boxes come back in
// points, so one inch is 72 units and, at scale 1, 72 pixels. A painter is driven in the order
// document, page, style, shapes, end of page, and only then asked for its box and its picture. The
// early tests compare with hand-computed values; the last two paint the same content through the
// viewer as well and compare the crops and the mean colour difference.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The colour at (x, y) of an opaque image.
Rgb colourAt(const ImageBuffer& image, int x, int y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast; x
    // then counts whole 32-bit pixels. Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to
    // 7, and the top byte is ignored because the image is opaque. Coordinates are not checked, so
    // callers assert the image size first or stay inside width and height.
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(
        image.pixels.data() + static_cast<std::size_t>(y) * image.stride)[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance) {
    // The tolerance holds for each channel by itself and is inclusive: with 2, a red of 253 still
    // passes for 255, but 252 fails whatever green and blue are.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << actual.r << "," << actual.g << "," << actual.b << " instead of " << expected.r
           << "," << expected.g << "," << expected.b;
}

using Strings = std::vector<std::pair<const char*, const char*>>;

// Values go in as strings. A number that needs a unit has to be inserted afterwards with its typed
// overload, as the tests do for angles, percentages and font sizes.
RVNGPropertyList properties(const Strings& strings) {
    RVNGPropertyList list;
    for (const auto& [key, value] : strings)
        list.insert(key, value);
    return list;
}

// A double inserted without a unit counts as inches in librevenge. The "Z" entry carries x and y
// of 0 too, which mean nothing for a closing action.
RVNGPropertyList pathEntry(const char* action, double x = 0, double y = 0) {
    RVNGPropertyList entry;
    entry.insert("librevenge:path-action", action);
    entry.insert("svg:x", x);
    entry.insert("svg:y", y);
    return entry;
}

// A closed rectangle path, in inches as libcdr sends it.
RVNGPropertyList rectanglePath(double x, double y, double w, double h) {
    // The corners run right, down and left, and "Z" draws the last edge back to the start. All
    // rectangles therefore have the same winding, which matters where one is nested in another.
    RVNGPropertyListVector d;
    d.append(pathEntry("M", x, y));
    d.append(pathEntry("L", x + w, y));
    d.append(pathEntry("L", x + w, y + h));
    d.append(pathEntry("L", x, y + h));
    d.append(pathEntry("Z"));
    RVNGPropertyList path;
    path.insert("svg:d", d);
    return path;
}

// Starts the first page of a painter.
void startPage(CairoPagePainter& painter) {
    // The property lists are empty, so no page size is given and the crop has to come from what is
    // drawn.
    painter.startDocument({});
    painter.startPage({});
}

// One square inch at (1in, 1in) in the given style, painted at one pixel per point.
ImageBuffer paintedSquare(const RVNGPropertyList& style) {
    // With only a fill, the content box is exactly the square, so the image is 72 by 72 pixels and
    // (36, 36) is its middle. A stroke would widen it. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value; on failure the caller's size assertion
    // stops the test.
    CairoPagePainter painter;
    startPage(painter);
    painter.setStyle(style);
    painter.drawPath(rectanglePath(1, 1, 1, 1));
    painter.endPage();
    ImageBuffer image;
    std::string error;
    EXPECT_TRUE(painter.paint(painter.contentBox(), 1, image, error)) << error;
    return image;
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
            static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

} // namespace

// Each row paints one square and reads its middle. Rows that expect white check that nothing was
// painted there, since the image starts out white.
TEST(CairoPagePainterTest, FillsFollowThePageWriterStyle) {
    struct Case {
        const char* name;
        Strings style;
        Rgb expected;
    } cases[] = {
        {"solid", {{"draw:fill", "solid"}, {"draw:fill-color", "#ff0000"}}, kRed},
        {"short colour form", {{"draw:fill", "solid"}, {"draw:fill-color", "#00f"}}, kBlue},
        {"no fill named: SVG's black", {{"draw:fill-color", "#ff0000"}}, kBlack},
        {"solid without a colour: black", {{"draw:fill", "solid"}}, kBlack},
        {"none", {{"draw:fill", "none"}, {"draw:fill-color", "#ff0000"}}, kWhite},
        {"half opaque",
         {{"draw:fill", "solid"}, {"draw:fill-color", "#0000ff"}, {"draw:opacity", "0.5"}},
         {128, 128, 255}},
        {"bitmap without an image: its colour",
         {{"draw:fill", "bitmap"}, {"draw:fill-color", "#ff0000"}},
         kRed},
        {"bitmap without an image or colour: nothing", {{"draw:fill", "bitmap"}}, kWhite},
        {"gradient without colours: nothing", {{"draw:fill", "gradient"}}, kWhite},
    };
    for (const Case& c : cases) {
        RVNGPropertyList style = properties(c.style);
        // The table can only hold strings, so the opacity is put back under the same key as a
        // number. RVNG_PERCENT takes a fraction, so 0.5 is 50%: blue over white gives 255 * 0.5 =
        // 127.5 in red and green, hence the expected 128.
        if (const auto* opacity = style["draw:opacity"])
            style.insert("draw:opacity", std::atof(opacity->getStr().cstr()), librevenge::RVNG_PERCENT);
        const ImageBuffer image = paintedSquare(style);
        // Holds for the rows that paint nothing as well, because a shape counts towards the box
        // whatever its style. Stopping here keeps the pixel read below inside the image.
        ASSERT_EQ(image.width, 72) << c.name;
        EXPECT_TRUE(near(colourAt(image, 36, 36), c.expected, 2)) << c.name;
    }
}

// The first colour of a row is where its t is 0, not necessarily the start colour. In the axial
// row t is 0 at the edges and 1 in the middle, so a tenth of the way down gives 0.2. In the radial
// rows t is the distance from the centre in sides of the square: a quarter of a side away gives
// 0.25, and the start colour is not reached inside the square.
TEST(CairoPagePainterTest, GradientsRunOverTheShapeAsTheirStyleSays) {
    struct Probe {
        double x, y; // fractions of the square
        double t;    // how far from the first colour to the second
    };
    struct Case {
        const char* name;
        Strings style;
        double angle; // draw:angle, NAN for none
        Rgb first, second;
        std::vector<Probe> probes;
    } cases[] = {
        {"linear, no angle: top to bottom",
         {{"draw:style", "linear"}},
         NAN,
         kRed,
         kBlue,
         {{0.5, 0.1, 0.1}, {0.5, 0.5, 0.5}, {0.5, 0.9, 0.9}}},
        {"linear at 90 degrees: left to right",
         {{"draw:style", "linear"}},
         90,
         kRed,
         kBlue,
         {{0.1, 0.5, 0.1}, {0.9, 0.5, 0.9}}},
        {"linear at 180 degrees: bottom to top",
         {{"draw:style", "linear"}},
         180,
         kRed,
         kBlue,
         {{0.5, 0.1, 0.9}, {0.5, 0.9, 0.1}}},
        {"axial: the end colour at both edges",
         {{"draw:style", "axial"}},
         NAN,
         kBlue,
         kRed,
         {{0.5, 0.1, 0.2}, {0.5, 0.5, 1.0}, {0.5, 0.9, 0.2}}},
        {"radial: the end colour in the middle",
         {{"draw:style", "radial"}},
         NAN,
         kBlue,
         kRed,
         {{0.5, 0.5, 0.0}, {1.0 - 0.01, 0.5, 0.49}}},
        {"rectangular: drawn as a circle too",
         {{"draw:style", "rectangular"}},
         NAN,
         kBlue,
         kRed,
         {{0.5, 0.5, 0.0}, {0.5, 0.25, 0.25}}},
    };
    for (const Case& c : cases) {
        // All rows share the same start and end colours, so only style and angle decide where each
        // colour lands.
        RVNGPropertyList style = properties(c.style);
        style.insert("draw:fill", "gradient");
        style.insert("draw:start-color", "#ff0000");
        style.insert("draw:end-color", "#0000ff");
        // NAN leaves draw:angle out altogether, which tests the default direction; inserting 0
        // would test a stated angle instead.
        if (!std::isnan(c.angle))
            style.insert("draw:angle", c.angle, librevenge::RVNG_GENERIC);
        const ImageBuffer image = paintedSquare(style);
        ASSERT_EQ(image.width, 72) << c.name;
        // Fractions are cut down to a pixel: 0.9 * 72 = 64.8 reads column 64. The last radial
        // probe is at 0.99 because 1.0 would read column 72, one past the end. A linear gradient
        // changes by about 255 / 72 = 3.5 per pixel, so a tolerance of 10 absorbs the cut.
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(colourAt(image, static_cast<int>(p.x * 72), static_cast<int>(p.y * 72)),
                             mix(c.first, c.second, p.t), 10))
                << c.name << " at " << p.x << "," << p.y;
    }
}

// Both plain colours are red while the stops hold no red at all, so a painter that ignored the
// list, or mixed the two sources, would show red at the edges.
TEST(CairoPagePainterTest, AStopListReplacesTheTwoColours) {
    RVNGPropertyListVector stops;
    for (const auto& [offset, colour] : {std::pair{0.0, "#00ff00"}, {1.0, "#0000ff"}}) {
        RVNGPropertyList stop;
        // Offsets are fractions in percent units: 0.0 is the start of the gradient and 1.0 its
        // end.
        stop.insert("svg:offset", offset, librevenge::RVNG_PERCENT);
        stop.insert("svg:stop-color", colour);
        stops.append(stop);
    }
    RVNGPropertyList style = properties(
        {{"draw:fill", "gradient"}, {"draw:start-color", "#ff0000"}, {"draw:end-color", "#ff0000"}});
    // At 90 degrees the gradient runs from left to right, so the first stop is read near the left
    // edge and the last near the right.
    style.insert("draw:angle", 90.0, librevenge::RVNG_GENERIC);
    style.insert("svg:linearGradient", stops);
    const ImageBuffer image = paintedSquare(style);
    EXPECT_TRUE(near(colourAt(image, 1, 36), {0, 255, 0}, 10));
    EXPECT_TRUE(near(colourAt(image, 70, 36), kBlue, 10));
}

// Each row draws on a first page and states the box it must give in points. The rows cover a plain
// fill, the half of an outline that lies outside its path, an unpainted shape and a turned bitmap.
TEST(CairoPagePainterTest, TheContentBoxIsTheFirstPagesGeometryAndHalfItsOutlines) {
    struct Case {
        const char* name;
        std::function<void(CairoPagePainter&)> calls;
        Rect expected; // points
    } cases[] = {
        {"a filled square",
         [](CairoPagePainter& p) {
             p.setStyle(properties({{"draw:fill", "solid"}}));
             p.drawPath(rectanglePath(1, 1, 1, 2));
         },
         {72, 72, 72, 144}},
        {"an outline of 0.1 inch",
         [](CairoPagePainter& p) {
             RVNGPropertyList style = properties(
                 {{"draw:fill", "none"}, {"draw:stroke", "solid"}, {"svg:stroke-color", "#000000"}});
             // 0.1 inch is 7.2 points, half of it outside the path on each side: the box starts at
             // 72 - 3.6 = 68.4 and is 72 + 7.2 = 79.2 wide.
             style.insert("svg:stroke-width", 0.1);
             p.setStyle(style);
             p.drawPath(rectanglePath(1, 1, 1, 1));
         },
         {72 - 3.6, 72 - 3.6, 72 + 7.2, 72 + 7.2}},
        {"a shape that paints nothing still counts",
         [](CairoPagePainter& p) {
             p.setStyle(properties({{"draw:fill", "solid"}}));
             p.drawPath(rectanglePath(1, 1, 1, 1));
             // The second square has neither fill nor stroke, yet it ends at 4 inches = 288
             // points, so the box grows from 72 to 288, which is 216 wide.
             p.setStyle(properties({{"draw:fill", "none"}, {"draw:stroke", "none"}}));
             p.drawPath(rectanglePath(3, 3, 1, 1));
         },
         {72, 72, 216, 216}},
        {"a bitmap's frame, turned a quarter about its centre",
         [](CairoPagePainter& p) {
             RVNGPropertyList image = properties({{"librevenge:mime-type", "image/bmp"}});
             // The two bytes are no complete bitmap, so there is no picture to measure; the box
             // has to come from the frame alone.
             image.insert(
                 "office:binary-data",
                 librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char*>("BM"), 2)); // undecodable
             image.insert("svg:x", 1.0);
             image.insert("svg:y", 1.0);
             image.insert("svg:width", 2.0);
             image.insert("svg:height", 1.0);
             // The frame is 144 by 72 points about (144, 108). A quarter turn swaps the sides and
             // keeps the centre: x = 144 - 36 = 108 and y = 108 - 72 = 36, with 72 by 144 as the
             // size.
             image.insert("librevenge:rotate", 90.0, librevenge::RVNG_GENERIC);
             p.drawGraphicObject(image);
         },
         {108, 36, 72, 144}},
    };
    for (const Case& c : cases) {
        CairoPagePainter painter;
        startPage(painter);
        c.calls(painter);
        painter.endPage();
        // A second page never moves the first page's box.
        painter.startPage({});
        painter.setStyle(properties({{"draw:fill", "solid"}}));
        // This square starts at 720 points, far outside all the expected boxes, so a box that took
        // it in would be off by hundreds of points.
        painter.drawPath(rectanglePath(10, 10, 1, 1));
        painter.endPage();
        painter.endDocument();
        // The later page is still counted, although the content box belongs to the first one only.
        EXPECT_EQ(painter.pageCount(), 2u) << c.name;
        const Rect box = painter.contentBox();
        EXPECT_NEAR(box.x, c.expected.x, 0.01) << c.name;
        EXPECT_NEAR(box.y, c.expected.y, 0.01) << c.name;
        EXPECT_NEAR(box.width, c.expected.width, 0.01) << c.name;
        EXPECT_NEAR(box.height, c.expected.height, 0.01) << c.name;
    }
}

// The master page is recorded first and found by its name when the page starts. Its blue covers
// two inches and the page's red only the right one, so the order shows on the right and the
// master's presence on the left.
TEST(CairoPagePainterTest, AMasterPageIsPaintedBeneathThePageThatNamesIt) {
    CairoPagePainter painter;
    painter.startDocument({});
    painter.startMasterPage(properties({{"librevenge:master-page-name", "background"}}));
    painter.setStyle(properties({{"draw:fill", "solid"}, {"draw:fill-color", "#0000ff"}}));
    painter.drawPath(rectanglePath(0, 0, 2, 1));
    painter.endMasterPage();
    painter.startPage(properties({{"librevenge:master-page-name", "background"}}));
    painter.setStyle(properties({{"draw:fill", "solid"}, {"draw:fill-color", "#ff0000"}}));
    painter.drawPath(rectanglePath(1, 0, 1, 1));
    painter.endPage();
    ImageBuffer image;
    std::string error;
    ASSERT_TRUE(painter.paint(painter.contentBox(), 1, image, error)) << error;
    // The width of 144 already needs the master's shape in the content box; the page's own square
    // is only 72 wide.
    ASSERT_EQ(image.width, 144);
    EXPECT_TRUE(near(colourAt(image, 36, 36), kBlue, 2));
    EXPECT_TRUE(near(colourAt(image, 108, 36), kRed, 2));
}

// The same bitmap is painted plain and mirrored, and the two colours must change sides. The frame
// is four times as wide as it is high while the bitmap is two by one, so keeping the proportions
// would not fill it.
TEST(CairoPagePainterTest, BitmapsAreStretchedToTheirFrameAndMirrored) {
    // Two by one pixels, 24-bit, left red and right blue.
    std::string bmp(54, '\0');
    // The header's numbers are little-endian and each value set here fits in one byte, so writing
    // the lowest byte is enough; the others stay zero.
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[18] = 2, bmp[22] = 1, bmp[26] = 1,
    bmp[28] = 24;
    // BMP stores a pixel as blue, green, red, and pads each row to a multiple of four bytes: two
    // pixels take 6 bytes, padded to 8. The length is passed because the literal begins with a
    // zero byte and would otherwise end up empty.
    bmp += std::string("\x00\x00\xff\xff\x00\x00\x00\x00", 8);
    for (const bool mirrored : {false, true}) {
        CairoPagePainter painter;
        startPage(painter);
        RVNGPropertyList image = properties({{"librevenge:mime-type", "image/bmp"}});
        image.insert(
            "office:binary-data",
            librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
        image.insert("svg:x", 1.0);
        image.insert("svg:y", 1.0);
        image.insert("svg:width", 2.0);
        image.insert("svg:height", 0.5);
        if (mirrored)
            image.insert("draw:mirror-horizontal", 1);
        painter.drawGraphicObject(image);
        painter.endPage();
        ImageBuffer out;
        std::string error;
        ASSERT_TRUE(painter.paint(painter.contentBox(), 1, out, error)) << error;
        ASSERT_EQ(out.width, 144);
        ASSERT_EQ(out.height, 36);
        // Columns 20 and 124 lie well to either side of the seam at 72, where stretching may blend
        // the two colours.
        EXPECT_TRUE(near(colourAt(out, 20, 18), mirrored ? kBlue : kRed, 2)) << mirrored;
        EXPECT_TRUE(near(colourAt(out, 124, 18), mirrored ? kRed : kBlue, 2)) << mirrored;
    }
}

// The frame spans 1 to 2 inches vertically, so its bottom edge, which serves as the baseline, is
// at 144 points. The text calls are nested as libcdr nests them: text object, paragraph, span,
// then the text itself.
TEST(CairoPagePainterTest, TextSitsOnTheFramesBottomEdgeInItsColour) {
    CairoPagePainter painter;
    startPage(painter);
    RVNGPropertyList frame;
    frame.insert("svg:x", 1.0);
    frame.insert("svg:y", 1.0);
    frame.insert("svg:width", 3.0);
    frame.insert("svg:height", 1.0);
    painter.startTextObject(frame);
    painter.openParagraph({});
    RVNGPropertyList span = properties({{"style:font-name", "DejaVu Sans"}, {"fo:color", "#0000ff"}});
    // The unit has to be stated: without RVNG_POINT the 36 would count as inches.
    span.insert("fo:font-size", 36.0, librevenge::RVNG_POINT);
    painter.openSpan(span);
    painter.insertText("HH");
    painter.insertLineBreak();
    painter.insertSpace();
    painter.insertText("\xff"
                       "H"); // not UTF-8: must not stop the painting
    painter.closeSpan();
    painter.closeParagraph();
    painter.endTextObject();
    painter.endPage();

    // The box is the glyphs' ink: from just right of the frame's left edge, standing on the baseline.
    const Rect box = painter.contentBox();
    const double baseline = 144;
    // The left bound allows for the small gap before the first letter. The box must rise more than
    // 20 points above the baseline, as 36-point capitals do, and end between 1 above and 10 below
    // it. The last bound also means that the text after the line break leaves no ink a full line
    // lower.
    EXPECT_GE(box.x, 72);
    EXPECT_LT(box.x, 72 + 8);
    EXPECT_LT(box.y, baseline - 20);
    EXPECT_GT(box.y + box.height, baseline - 1);
    EXPECT_LT(box.y + box.height, baseline + 10);
    ImageBuffer image;
    std::string error;
    ASSERT_TRUE(painter.paint(painter.contentBox(), 1, image, error)) << error;
    // Glyph shapes depend on the font, so no single pixel is probed. Pixels close to pure blue are
    // counted instead; smoothed edges are mixed with white and fall out through the limit of 80 on
    // red and green.
    int blue = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = colourAt(image, x, y);
            blue += c.b > 200 && c.r < 80 && c.g < 80;
        }
    EXPECT_GT(blue, 100);
}

// The damaged shapes come first and a plain red square last, on the same page. If one of them left
// the drawing state broken, the red square would be missing or paint() would fail.
TEST(CairoPagePainterTest, DamagedValuesSpoilNoMoreThanTheirOwnShape) {
    CairoPagePainter painter;
    startPage(painter);
    // A coordinate that is no number, a dash list of zeros, a gradient over a shape without area, arcs
    // with no radius or one that overflows: each must leave the page paintable.
    painter.setStyle(properties({{"draw:fill", "solid"}}));
    painter.drawPath(rectanglePath(NAN, 1, 1, 1));
    RVNGPropertyList dashed =
        properties({{"draw:fill", "none"}, {"draw:stroke", "dash"}, {"svg:stroke-color", "#000000"}});
    // Two dashes of length 0 with gaps of 0 make a pattern of zeros only. Cairo rejects such a
    // pattern, and a context in error ignores all later drawing, so the pattern must not reach it
    // unchecked.
    dashed.insert("draw:dots1", 2);
    dashed.insert("draw:dots1-length", 0.0);
    dashed.insert("draw:distance", 0.0);
    painter.setStyle(dashed);
    painter.drawPath(rectanglePath(1, 1, 1, 1));
    painter.setStyle(properties(
        {{"draw:fill", "gradient"}, {"draw:start-color", "#ff0000"}, {"draw:end-color", "#0000ff"}}));
    // Width and height are 0, so there is no extent over which the gradient could be spread.
    painter.drawPath(rectanglePath(1, 1, 0, 0));
    RVNGPropertyListVector arc;
    arc.append(pathEntry("M", 1, 1));
    RVNGPropertyList a = pathEntry("A", 2, 2);
    a.insert("svg:rx", 0.0);
    a.insert("svg:ry", 0.0);
    arc.append(a);
    // Radii so small against the chord that scaling them up to reach it overflows.
    RVNGPropertyList b = pathEntry("A", 3, 3);
    // Fitting an arc divides the chord by the radius and squares the result: about 1e300 squared
    // is 1e600, beyond the largest double of about 1.8e308, so infinity enters the calculation.
    b.insert("svg:rx", 1e-300);
    b.insert("svg:ry", 1e-300);
    arc.append(b);
    RVNGPropertyList arcPath;
    arcPath.insert("svg:d", arc);
    painter.drawPath(arcPath);
    painter.setStyle(properties({{"draw:fill", "solid"}, {"draw:fill-color", "#ff0000"}}));
    painter.drawPath(rectanglePath(1.25, 1.25, 0.5, 0.5));
    painter.endPage();
    ImageBuffer image;
    std::string error;
    ASSERT_TRUE(painter.paint(painter.contentBox(), 1, image, error)) << error;
    // The red square's middle is at 1.5 inches.
    const Rect box = painter.contentBox();
    // The image begins at the box's corner, so the page position 1.5 * 72 = 108 is shifted by it.
    // The corner is read from the painter because the other shapes on the page take part in the
    // box.
    EXPECT_TRUE(near(colourAt(image, static_cast<int>(108 - box.x), static_cast<int>(108 - box.y)), kRed, 2));
}

namespace {

// Mean absolute difference per channel (0..255) of two opaque images over their common part.
double meanDifference(const ImageBuffer& a, const ImageBuffer& b) {
    // Rounding can make the two images differ by a pixel in size, so only the shared area is
    // compared. That area must not be empty: 0 / 0 gives NaN, which fails a comparison made with
    // EXPECT_LT.
    const int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
    double total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = colourAt(a, x, y), q = colourAt(b, x, y);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    // Three channels per pixel: a red pixel against a white one differs by 0 + 255 + 255 = 510,
    // which counts as 170.
    return total / (3.0 * width * height);
}

// Copies the size and stride and sets all bytes to 0xff, alpha included, which gives opaque white:
// the page as it would look had nothing been painted.
ImageBuffer whiteLike(const ImageBuffer& image) {
    ImageBuffer white = image;
    std::fill(white.pixels.begin(), white.pixels.end(), 0xff);
    return white;
}

} // namespace

// The same calls through the SVG page writer and the document view, and through the painter: the same
// crop and the same picture, for what the sample drawings do not all show.
TEST(CairoPagePainterTest, CallsLookAsTheyDoThroughThePageWriterAndTheViewer) {
    using Calls = std::function<void(librevenge::RVNGDrawingInterface&)>;
    // The optional argument is the name of one more property, which receives a small marker path;
    // without it the outline is plain.
    auto outlined = [](const char* extra = nullptr) {
        RVNGPropertyList style =
            properties({{"draw:fill", "none"}, {"draw:stroke", "solid"}, {"svg:stroke-color", "#204080"}});
        style.insert("svg:stroke-width", 0.05);
        if (extra)
            style.insert(extra, "M 0 0 L 1 1");
        return style;
    };
    auto line = [](double x0, double y0, double x1, double y1) {
        RVNGPropertyListVector d;
        d.append(pathEntry("M", x0, y0));
        d.append(pathEntry("L", x1, y1));
        RVNGPropertyList path;
        path.insert("svg:d", d);
        return path;
    };
    // The calls take the drawing interface, not the painter, so that one function can drive both
    // the page writer and the painter with identical input.
    struct Case {
        const char* name;
        Calls calls;
        // The viewer measures a turned element by more than it paints; the thumbnail crops tighter.
        bool sameCrop = true;
    } cases[] = {
        {"arrow heads at both ends of an outline",
         [&](librevenge::RVNGDrawingInterface& p) {
             RVNGPropertyList style = outlined("draw:marker-start-path");
             style.insert("draw:marker-end-path", "M 0 0 L 1 1");
             p.setStyle(style);
             p.drawPath(line(1, 1, 3, 2));
             // Only 0.2 inch long, four times the line's width, so the two arrow heads have little
             // room between them.
             p.drawPath(line(1, 2.5, 1.2, 2.5));
         }},
        {"dashes with round caps, and an even-odd layer",
         [&](librevenge::RVNGDrawingInterface& p) {
             RVNGPropertyList dashed = outlined();
             // Replaces the "solid" that outlined() put under the same key.
             dashed.insert("draw:stroke", "dash");
             dashed.insert("svg:stroke-linecap", "round");
             dashed.insert("draw:dots1", 1);
             // In RVNG_PERCENT 1.0 is 100%, so the dash and the gap are 300% and 200%, not lengths
             // in inches.
             dashed.insert("draw:dots1-length", 3.0, librevenge::RVNG_PERCENT);
             dashed.insert("draw:distance", 2.0, librevenge::RVNG_PERCENT);
             p.setStyle(dashed);
             p.drawPath(rectanglePath(0.5, 0.5, 3, 2));
             p.startLayer(properties({{"svg:fill-rule", "evenodd"}}));
             p.setStyle(properties({{"draw:fill", "solid"}, {"draw:fill-color", "#10a020"}}));
             RVNGPropertyList rings = rectanglePath(1, 1, 2, 1);
             // The list is copied, extended by the inner rectangle and put back, giving one path
             // with two outlines. Both run the same way round, so the usual nonzero rule would
             // fill the inner one too; the hole appears only if the layer's even-odd rule is
             // applied.
             RVNGPropertyListVector d = *rings.child("svg:d");
             const RVNGPropertyList inner = rectanglePath(1.5, 1.25, 1, 0.5);
             for (unsigned long i = 0; i < inner.child("svg:d")->count(); ++i)
                 d.append((*inner.child("svg:d"))[i]);
             rings.insert("svg:d", d);
             p.drawPath(rings);
             p.endLayer();
         }},
        {"gradients: axial stop list at an angle, radial with a border, half opaque",
         [&](librevenge::RVNGDrawingInterface& p) {
             RVNGPropertyListVector stops;
             // The middle stop is at 0.4, not halfway, so reversing the stops would change the
             // picture.
             for (const auto& [offset, colour] :
                  {std::pair{0.0, "#ffcc00"}, {0.4, "#cc0066"}, {1.0, "#003399"}}) {
                 RVNGPropertyList stop;
                 stop.insert("svg:offset", offset, librevenge::RVNG_PERCENT);
                 stop.insert("svg:stop-color", colour);
                 stop.insert("svg:stop-opacity", 1.0, librevenge::RVNG_PERCENT);
                 stops.append(stop);
             }
             RVNGPropertyList axial = properties({{"draw:fill", "gradient"}, {"draw:style", "axial"}});
             axial.insert("draw:angle", 30.0, librevenge::RVNG_GENERIC);
             axial.insert("svg:linearGradient", stops);
             p.setStyle(axial);
             p.drawPath(rectanglePath(0, 0, 2, 1.5));
             RVNGPropertyList radial = properties({{"draw:fill", "gradient"},
                                                   {"draw:style", "radial"},
                                                   {"draw:start-color", "#ffffff"},
                                                   {"draw:end-color", "#aa2200"}});
             // The centre is off the middle in both directions, so swapping or ignoring either
             // coordinate moves the gradient visibly.
             radial.insert("draw:cx", 0.3, librevenge::RVNG_PERCENT);
             radial.insert("draw:cy", 0.6, librevenge::RVNG_PERCENT);
             radial.insert("draw:border", 0.2, librevenge::RVNG_PERCENT);
             radial.insert("draw:opacity", 0.7, librevenge::RVNG_PERCENT);
             p.setStyle(radial);
             // Overlaps the first rectangle from 1.5 to 2 inches across and 1 to 1.5 down, so the
             // 70% opacity is tested over another gradient as well as over white.
             p.drawPath(rectanglePath(1.5, 1, 2, 1.5));
         }},
        {"a turned ellipse",
         [&](librevenge::RVNGDrawingInterface& p) {
             p.setStyle(properties({{"draw:fill", "solid"}, {"draw:fill-color", "#663399"}}));
             RVNGPropertyList ellipse;
             ellipse.insert("svg:cx", 1.5);
             ellipse.insert("svg:cy", 1.0);
             ellipse.insert("svg:rx", 1.0);
             ellipse.insert("svg:ry", 0.4);
             // Turned by 30 degrees, the ellipse reaches sqrt(0.866² + 0.2²) = 0.889 inch sideways
             // from its centre, while the corners of its turned frame reach 0.866 + 0.2 = 1.066. A
             // measure taken from the frame is therefore wider than the paint.
             ellipse.insert("librevenge:rotate", 30.0, librevenge::RVNG_GENERIC);
             p.drawEllipse(ellipse);
         },
         false},
        {"a rounded rectangle, a curve and an arc",
         [&](librevenge::RVNGDrawingInterface& p) {
             RVNGPropertyList rect;
             rect.insert("svg:x", 2.0);
             rect.insert("svg:y", 1.5);
             rect.insert("svg:width", 1.5);
             rect.insert("svg:height", 1.0);
             // The corner radii differ, so using one of them for both directions would show.
             rect.insert("svg:rx", 0.3);
             rect.insert("svg:ry", 0.2);
             p.setStyle(outlined());
             p.drawRectangle(rect);
             RVNGPropertyListVector d;
             d.append(pathEntry("M", 0.2, 2.5));
             RVNGPropertyList curve = pathEntry("C", 2.0, 3.0);
             // The control points lie at 1.5 and 4.0 inches down, but the curve itself stays
             // between about 2.3 and 3.2. A crop that took in the control points would come out
             // too tall.
             curve.insert("svg:x1", 0.5);
             curve.insert("svg:y1", 1.5);
             curve.insert("svg:x2", 1.5);
             curve.insert("svg:y2", 4.0);
             d.append(curve);
             RVNGPropertyList arc = pathEntry("A", 3.0, 3.2);
             arc.insert("svg:rx", 0.6);
             arc.insert("svg:ry", 0.3);
             // The radii are large enough for the chord: (0.5 / 0.6)² + (0.1 / 0.3)² = 0.81, below
             // 1. They need no scaling, so four different arcs join the two points and the two
             // flags choose among them.
             arc.insert("librevenge:large-arc", 1);
             arc.insert("librevenge:sweep", 0);
             d.append(arc);
             RVNGPropertyList path;
             path.insert("svg:d", d);
             p.drawPath(path);
         }},
    };
    for (const Case& c : cases) {
        librevenge::RVNGStringVector pages;
        DrawingSVG::RVNGSVGDrawingGenerator writer(pages, "");
        CairoPagePainter painter;
        // Both targets get the same sequence, with the page size stated. The writer leaves its SVG
        // in pages; the painter keeps its page until it is asked to paint.
        for (librevenge::RVNGDrawingInterface* target :
             {static_cast<librevenge::RVNGDrawingInterface*>(&writer),
              static_cast<librevenge::RVNGDrawingInterface*>(&painter)}) {
            target->startDocument({});
            RVNGPropertyList page;
            page.insert("svg:width", 8.5);
            page.insert("svg:height", 11.0);
            target->startPage(page);
            c.calls(*target);
            target->endPage();
            target->endDocument();
        }
        ASSERT_EQ(pages.size(), 1u) << c.name;
        std::string error;
        // The writer's page is wrapped into a document and loaded as the viewer would load it, so
        // the reference picture passes through the viewer's own rendering.
        const auto drawing = render::Drawing::fromConvertedData(
            std::make_shared<const std::string>(CDR2SVG::wrapPages({std::string_view(pages[0].cstr())})), {},
            error);
        ASSERT_TRUE(drawing) << c.name << ": " << error;
        const Rect viewerBox = drawing->pageContentBox(0), box = painter.contentBox();
        const double longer = std::max(viewerBox.width, viewerBox.height);
        // The viewer's measure is rounded out to whole units.
        const double slack = std::max(1.5, longer / 200);
        if (c.sameCrop) {
            EXPECT_NEAR(box.x, viewerBox.x, slack) << c.name;
            EXPECT_NEAR(box.y, viewerBox.y, slack) << c.name;
            EXPECT_NEAR(box.width, viewerBox.width, slack) << c.name;
            EXPECT_NEAR(box.height, viewerBox.height, slack) << c.name;
        }
        // Scales the longer side of the viewer's crop to 200 pixels, whatever the size of the
        // case.
        const double scale = 200 / longer;
        ImageBuffer viewer, thumbnail;
        viewer = render_test::pageAtStatedWidths(*drawing, scale);
        // Painted over the viewer's box, not the painter's own, so that the same pixel shows the
        // same place in both images. This also makes the comparison possible where the crops
        // differ.
        ASSERT_TRUE(painter.paint(viewerBox, scale, thumbnail, error)) << c.name << ": " << error;
        EXPECT_LT(meanDifference(thumbnail, viewer), 1.5) << c.name;
    }
}

// The thumbnail of a real drawing looks like the viewer's rendering of its first page at the same scale,
// compared over the viewer's crop: text, gradients, bitmaps and outlines in place and in their colours.
// The allowed difference is a fifth of what a blank page differs by, so losing a fifth of what the page
// shows, or painting it in wrong colours, fails.
TEST(CairoPagePainterTest, CorpusFirstPagesLookAsTheViewerShowsThem) {
    const std::filesystem::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus folder of sample drawings";
    WorkerProcess::setEnabled(false);
    // The allowed difference: small against what the page shows at all (a blank page's difference), and
    // never more than kLimit.
    constexpr double kLimit = 3.5;
    // The smaller of the two limits applies: a page that differs from blank by 10 may be off by
    // 2.0, while one that differs by 40 would be allowed 8.0 and is held to 3.5. They meet at
    // 17.5.
    constexpr double kShareOfBlank = 0.2;
    constexpr int kSize = 256;
    const char* const drawings[] = {
        "saniainf+CorelDraw__e1b365dd59.cdr",                            // many texts, solid fills
        "guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr", // text and outlines
        "sc5028505-code+coreldraw-design__090420c053.cdr",               // 246 gradients
        "Erunam+Graphic-Design__fe516e31e0.cdr",                         // gradients, layers
        "Donatorocky+rocky123__4ea7f7d6ad.cdr",                          // gradients, text
        "lmncafe+greenstar__4bbe1ccc11.cdr",                             // bitmaps
        "Davron775+corolDrow__c7f7bfb0c8.cdr",                           // twelve bitmaps
        "Belyayev+myFolio__9182d73475.cdr",                              // dashed outlines
    };
    for (const char* name : drawings) {
        const std::filesystem::path path = corpus / name;
        if (!std::filesystem::exists(path)) {
            // A missing drawing fails the test, but the loop goes on so that the remaining ones
            // are still compared.
            ADD_FAILURE() << "missing from the corpus: " << name;
            continue;
        }
        ConversionError conversionError;
        const auto drawing = render::Drawing::open(path.string(), conversionError);
        ASSERT_TRUE(drawing) << name << ": " << conversionError.description;
        const Rect viewerBox = drawing->pageContentBox(0);

        CairoPagePainter painter;
        // The file is read a second time, now by libcdr straight into the painter, without the SVG
        // step behind the viewer's drawing. The two pictures are thus reached by different routes.
        librevenge::RVNGFileStream stream(path.c_str());
        ASSERT_TRUE(libcdr::CDRDocument::parse(&stream, &painter)) << name;
        const Rect box = painter.contentBox();
        const double longer = std::max(viewerBox.width, viewerBox.height);
        // The same crop: edges within one percent of the page's longer side (text set without the view's
        // shaping can end a little early or late).
        EXPECT_NEAR(box.x, viewerBox.x, longer / 100) << name;
        EXPECT_NEAR(box.y, viewerBox.y, longer / 100) << name;
        // Compares the right and bottom edges, not width and height, so each edge is judged by its
        // own position.
        EXPECT_NEAR(box.x + box.width, viewerBox.x + viewerBox.width, longer / 100) << name;
        EXPECT_NEAR(box.y + box.height, viewerBox.y + viewerBox.height, longer / 100) << name;

        // The longer side of the viewer's crop becomes 256 pixels, so the figures of large and
        // small drawings can be compared.
        const double scale = kSize / longer;
        ImageBuffer viewer, thumbnail;
        std::string error;
        viewer = render_test::pageAtStatedWidths(*drawing, scale);
        ASSERT_TRUE(painter.paint(viewerBox, scale, thumbnail, error)) << name << ": " << error;
        const double difference = meanDifference(thumbnail, viewer);
        // What the comparison would yield had the thumbnail stayed empty; it measures how much the
        // page shows.
        const double blank = meanDifference(whiteLike(viewer), viewer);
        EXPECT_LT(difference, std::min(kLimit, kShareOfBlank * blank)) << name;
        // A nearly empty page would look right even if nothing were painted, so the drawing must
        // differ from blank by more than 7. At that point the allowed difference is 1.4.
        EXPECT_GT(blank, 2 * kLimit) << name << ": too little on the page to tell";
        // Printed for passing drawings too, which shows how close each one is to its limit.
        std::printf("%-64s difference %5.2f (blank page %6.2f)\n", name, difference, blank);
    }
    WorkerProcess::setEnabled(true);
}
