/*
 * Draws rectangles, ellipses, polygons, paths and images through the generator and compares the
 * complete page text with literal SVG. Property lists go in with lengths in several units, and
 * coordinates come out in points with four decimals. A Writer holds one generator together with
 * what it asked of the image store and the notes it gave; finishing it yields the text to compare.
 * Image numbering lives in the generator, so tables that name a file use a new Writer for each
 * case. The expected strings include spaces and line breaks, so a change in layout fails these
 * tests as surely as a change in geometry.
 */
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace svgtest;

namespace {

// A shape drawn before any page start lands at the head of the next page,
// so the page text is the shape followed by the page end.
template <typename Draw> std::string drawn(Draw draw, Writer& w) {
    // The writer comes in by reference so that the caller can look at its recorded requests and
    // notes after the page is finished.
    draw(w.generator);
    return w.finish();
}

// Uses a throwaway writer, so no style, page content or image number carries over from one case to
// the next.
template <typename Draw> std::string drawn(Draw draw) {
    Writer w;
    return drawn(draw, w);
}

// Coordinates are given in inches, so point(1, 2) appears in the output as 72.0000 and 144.0000.
librevenge::RVNGPropertyList point(double x, double y) {
    return props({{"svg:x", in(x)}, {"svg:y", in(y)}});
}

} // namespace

// All four of x, y, width and height must be present or nothing is drawn. Lengths become points:
// 720 twips / 20 = 36, and a generic 1 counts as one inch, giving 72. A negative height passes
// through unchanged. Corner radii are written only as a pair and only when both are above zero, so
// a lone rx, a zero rx or a negative ry each give a plain rectangle.
TEST(Shapes, Rectangles) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList shape;
        std::string text;
    } cases[] = {
        {"plain", props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:width", in(2)}, {"svg:height", in(1)}}),
         "<rect x=\"72.0000\" y=\"72.0000\" width=\"144.0000\" height=\"72.0000\" style=\"\"/>\n"},
        {"units",
         props({{"svg:x", pt(10)}, {"svg:y", twip(720)}, {"svg:width", gen(1)}, {"svg:height", in(-0.5)}}),
         "<rect x=\"10.0000\" y=\"36.0000\" width=\"72.0000\" height=\"-36.0000\" style=\"\"/>\n"},
        {"rounded",
         props({{"svg:x", in(0)},
                {"svg:y", in(0)},
                {"svg:width", in(1)},
                {"svg:height", in(1)},
                {"svg:rx", pt(4)},
                {"svg:ry", in(0.25)}}),
         "<rect x=\"0.0000\" y=\"0.0000\" width=\"72.0000\" height=\"72.0000\" rx=\"4.0000\" ry=\"18.0000\" "
         "style=\"\"/>\n"},
        {"rx without ry",
         props({{"svg:x", in(0)},
                {"svg:y", in(0)},
                {"svg:width", in(1)},
                {"svg:height", in(1)},
                {"svg:rx", in(1)}}),
         "<rect x=\"0.0000\" y=\"0.0000\" width=\"72.0000\" height=\"72.0000\" style=\"\"/>\n"},
        {"rx zero",
         props({{"svg:x", in(0)},
                {"svg:y", in(0)},
                {"svg:width", in(1)},
                {"svg:height", in(1)},
                {"svg:rx", in(0)},
                {"svg:ry", in(1)}}),
         "<rect x=\"0.0000\" y=\"0.0000\" width=\"72.0000\" height=\"72.0000\" style=\"\"/>\n"},
        {"ry negative",
         props({{"svg:x", in(0)},
                {"svg:y", in(0)},
                {"svg:width", in(1)},
                {"svg:height", in(1)},
                {"svg:rx", in(1)},
                {"svg:ry", in(-1)}}),
         "<rect x=\"0.0000\" y=\"0.0000\" width=\"72.0000\" height=\"72.0000\" style=\"\"/>\n"},
        {"no x", props({{"svg:y", in(1)}, {"svg:width", in(2)}, {"svg:height", in(1)}}), ""},
        {"no y", props({{"svg:x", in(1)}, {"svg:width", in(2)}, {"svg:height", in(1)}}), ""},
        {"no width", props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:height", in(1)}}), ""},
        {"no height", props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:width", in(2)}}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawn([&](auto& g) { g.drawRectangle(c.shape); }), c.text + kPageEnd) << c.name;
}

// The angle is written with its sign reversed and turns about the ellipse's own centre, here 1 in
// and 2 in, or 72 and 144 points. It is not reduced to one turn, so -400 comes out as 400. A zero
// angle writes no transform at all, and a missing centre or radius suppresses the element.
TEST(Shapes, Ellipses) {
    const std::string head =
        "<ellipse cx=\"72.0000\" cy=\"144.0000\" rx=\"36.0000\" ry=\"18.0000\" style=\"\"";
    // Builds the complete ellipse and adds the extra entries on top. Only the number and unit of
    // an extra are copied, so this helper suits numeric properties and not text ones.
    const auto ellipse = [](Entries extra) {
        librevenge::RVNGPropertyList p =
            props({{"svg:cx", in(1)}, {"svg:cy", in(2)}, {"svg:rx", in(0.5)}, {"svg:ry", in(0.25)}});
        for (const auto& [k, v] : extra)
            p.insert(k, v.number, v.unit);
        return p;
    };
    const struct {
        const char* name;
        librevenge::RVNGPropertyList shape;
        std::string text;
    } cases[] = {
        {"unrotated", ellipse({}), head + "/>\n"},
        {"rotate 30", ellipse({{"librevenge:rotate", gen(30)}}),
         head + " transform=\" rotate(-30.0000, 72.0000, 144.0000)\" />\n"},
        {"rotate -400 is not normalised", ellipse({{"librevenge:rotate", gen(-400)}}),
         head + " transform=\" rotate(400.0000, 72.0000, 144.0000)\" />\n"},
        {"rotate 0", ellipse({{"librevenge:rotate", gen(0)}}), head + "/>\n"},
        {"no ry", props({{"svg:cx", in(1)}, {"svg:cy", in(2)}, {"svg:rx", in(0.5)}}), ""},
        {"no cx", props({{"svg:cy", in(2)}, {"svg:rx", in(0.5)}, {"svg:ry", in(0.5)}}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawn([&](auto& g) { g.drawEllipse(c.shape); }), c.text + kPageEnd) << c.name;
}

TEST(Shapes, PolygonsAndPolylines) {
    // Stands for an incomplete point: it has x but no y, and is used below at different positions
    // in the list.
    librevenge::RVNGPropertyList noY = props({{"svg:x", in(5)}});
    // Fewer than two points draw nothing, and exactly two give the same line element from both
    // calls. The line needs both points complete, so one bad point out of two leaves nothing. From
    // three entries on, the element name follows the call and an incomplete point is skipped while
    // the others stay.
    const struct {
        const char* name;
        librevenge::RVNGPropertyListVector points;
        std::string polygon, polyline;
    } cases[] = {
        {"none", children({}), "", ""},
        {"one", children({point(1, 1)}), "", ""},
        {"two make a line", children({point(1, 2), point(3, 4)}),
         "<line x1=\"72.0000\"  y1=\"144.0000\" x2=\"216.0000\"  y2=\"288.0000\"\nstyle=\"\"/>\n",
         "<line x1=\"72.0000\"  y1=\"144.0000\" x2=\"216.0000\"  y2=\"288.0000\"\nstyle=\"\"/>\n"},
        {"two, one incomplete", children({point(1, 2), noY}), "", ""},
        {"three", children({point(0, 0), point(1, 0), point(1, 1)}),
         "<polygon points=\"0.0000 0.0000, 72.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n",
         "<polyline points=\"0.0000 0.0000, 72.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n"},
        {"middle without y", children({point(0, 0), noY, point(1, 1)}),
         "<polygon points=\"0.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n",
         "<polyline points=\"0.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n"},
        {"last without y", children({point(0, 0), point(1, 1), noY}),
         "<polygon points=\"0.0000 0.0000, 72.0000 72.0000, \"\nstyle=\"\"/>\n",
         "<polyline points=\"0.0000 0.0000, 72.0000 72.0000, \"\nstyle=\"\"/>\n"},
    };
    // Each point list goes through both calls with the same property list, which shows that the
    // two differ only in the element name once there are three entries.
    for (const auto& c : cases) {
        const librevenge::RVNGPropertyList shape = props({{"svg:points", c.points}});
        EXPECT_EQ(drawn([&](auto& g) { g.drawPolygon(shape); }), c.polygon + kPageEnd) << c.name;
        EXPECT_EQ(drawn([&](auto& g) { g.drawPolyline(shape); }), c.polyline + kPageEnd) << c.name;
    }
    // A shape without any svg:points entry is treated like an empty list: only the page end is
    // written.
    EXPECT_EQ(drawn([&](auto& g) { g.drawPolygon(props({})); }), kPageEnd);
}

// Each case is a path with a single segment. Only one-letter, upper-case actions are written, and
// a segment lacking a coordinate it needs is left out as a whole. An arc has optional parts:
// without them the rotation is 0 and both flags are 1, as in "0.0000 1,1". A large-arc of false
// turns the first flag to 0, and a sweep of 0 turns the second.
TEST(Shapes, PathSegments) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList entry;
        const char* data;
    } cases[] = {
        {"M", props({{"librevenge:path-action", "M"}, {"svg:x", in(1)}, {"svg:y", in(2)}}),
         "\nM72.0000,144.0000"},
        {"L", props({{"librevenge:path-action", "L"}, {"svg:x", pt(3)}, {"svg:y", pt(4)}}),
         "\nL3.0000,4.0000"},
        {"T", props({{"librevenge:path-action", "T"}, {"svg:x", in(0)}, {"svg:y", in(0)}}),
         "\nT0.0000,0.0000"},
        {"H", props({{"librevenge:path-action", "H"}, {"svg:x", in(1)}}), "\nH72.0000"},
        {"V", props({{"librevenge:path-action", "V"}, {"svg:y", in(1)}}), "\nV72.0000"},
        {"Q",
         props({{"librevenge:path-action", "Q"},
                {"svg:x1", in(1)},
                {"svg:y1", in(2)},
                {"svg:x", in(3)},
                {"svg:y", in(4)}}),
         "\nQ72.0000,144.0000 216.0000,288.0000"},
        {"S",
         props({{"librevenge:path-action", "S"},
                {"svg:x1", in(1)},
                {"svg:y1", in(2)},
                {"svg:x", in(3)},
                {"svg:y", in(4)}}),
         "\nS72.0000,144.0000 216.0000,288.0000"},
        {"C",
         props({{"librevenge:path-action", "C"},
                {"svg:x1", in(1)},
                {"svg:y1", in(2)},
                {"svg:x2", in(3)},
                {"svg:y2", in(4)},
                {"svg:x", in(5)},
                {"svg:y", in(6)}}),
         "\nC72.0000,144.0000 216.0000,288.0000 360.0000,432.0000"},
        {"A with defaults",
         props({{"librevenge:path-action", "A"},
                {"svg:rx", in(1)},
                {"svg:ry", in(0.5)},
                {"svg:x", in(2)},
                {"svg:y", in(3)}}),
         "\nA72.0000,36.0000 0.0000 1,1 144.0000,216.0000"},
        {"A with flags",
         props({{"librevenge:path-action", "A"},
                {"svg:rx", in(1)},
                {"svg:ry", in(1)},
                {"librevenge:rotate", gen(15.5)},
                {"librevenge:large-arc", false},
                {"svg:x", in(2)},
                {"svg:y", in(3)}}),
         "\nA72.0000,72.0000 15.5000 0,1 144.0000,216.0000"},
        {"A with sweep 0",
         props({{"librevenge:path-action", "A"},
                {"svg:rx", in(1)},
                {"svg:ry", in(1)},
                {"librevenge:large-arc", true},
                {"librevenge:sweep", 0},
                {"svg:x", in(2)},
                {"svg:y", in(3)}}),
         "\nA72.0000,72.0000 0.0000 1,0 144.0000,216.0000"},
        {"Z", props({{"librevenge:path-action", "Z"}}), "\nZ"},
        {"relative m", props({{"librevenge:path-action", "m"}, {"svg:x", in(1)}, {"svg:y", in(1)}}), ""},
        {"relative z", props({{"librevenge:path-action", "z"}}), ""},
        {"two letters", props({{"librevenge:path-action", "MM"}, {"svg:x", in(1)}, {"svg:y", in(1)}}), ""},
        {"empty action", props({{"librevenge:path-action", ""}, {"svg:x", in(1)}, {"svg:y", in(1)}}), ""},
        {"no action", props({{"svg:x", in(1)}, {"svg:y", in(1)}}), ""},
        {"H without x", props({{"librevenge:path-action", "H"}, {"svg:y", in(1)}}), ""},
        {"M without y", props({{"librevenge:path-action", "M"}, {"svg:x", in(1)}}), ""},
        {"A without rx",
         props({{"librevenge:path-action", "A"}, {"svg:ry", in(1)}, {"svg:x", in(2)}, {"svg:y", in(3)}}), ""},
        {"C without x2",
         props({{"librevenge:path-action", "C"},
                {"svg:x1", in(1)},
                {"svg:y1", in(2)},
                {"svg:y2", in(4)},
                {"svg:x", in(5)},
                {"svg:y", in(6)}}),
         ""},
        {"Q without point", props({{"librevenge:path-action", "Q"}, {"svg:x1", in(1)}, {"svg:y1", in(2)}}),
         ""},
    };
    for (const auto& c : cases) {
        // The segment is wrapped as the only child of svg:d. A rejected segment therefore still
        // leaves the path element with empty data, which is why the expected text keeps the frame
        // even where the data is "".
        const librevenge::RVNGPropertyList path = props({{"svg:d", children({c.entry})}});
        EXPECT_EQ(drawn([&](auto& g) { g.drawPath(path); }),
                  std::string("<path d=\" ") + c.data + "\" \nstyle=\"\"/>\n" + kPageEnd)
            << c.name;
    }
}

// The lower-case l in the second place is dropped without disturbing its neighbours, so M, L and Z
// follow each other in the order given and the 9 in coordinates never show up.
TEST(Shapes, PathsJoinTheirSegmentsInOrder) {
    const librevenge::RVNGPropertyList path = props(
        {{"svg:d", children({props({{"librevenge:path-action", "M"}, {"svg:x", in(0)}, {"svg:y", in(0)}}),
                             props({{"librevenge:path-action", "l"}, {"svg:x", in(9)}, {"svg:y", in(9)}}),
                             props({{"librevenge:path-action", "L"}, {"svg:x", in(1)}, {"svg:y", in(0)}}),
                             props({{"librevenge:path-action", "Z"}})})}});
    EXPECT_EQ(drawn([&](auto& g) { g.drawPath(path); }),
              "<path d=\" \nM0.0000,0.0000\nL72.0000,0.0000\nZ\" \nstyle=\"\"/>\n" + kPageEnd);
    // An empty segment list and a missing one differ: the empty list still writes a path element
    // with blank data, while without svg:d, as checked next, there is no element.
    EXPECT_EQ(drawn([&](auto& g) {
                  g.drawPath(props({{"svg:d", children({})}}));
              }),
              "<path d=\" \" \nstyle=\"\"/>\n" + kPageEnd);
    EXPECT_EQ(drawn([&](auto& g) { g.drawPath(props({})); }), kPageEnd);
}

namespace {

// Gives the smallest image the generator accepts: a MIME type and four bytes of data, without a
// position. The bytes need not form a real bitmap, since the tests only look at the reference and
// at what reaches the store.
librevenge::RVNGPropertyList image(Entries extra) {
    librevenge::RVNGPropertyList p = props(extra);
    const unsigned char bytes[] = {'B', 'M', 0, 1};
    // The default applies only when the property is absent. A caller that passes an empty MIME
    // type keeps it, which the test for left-out images relies on.
    if (!p["librevenge:mime-type"])
        p.insert("librevenge:mime-type", "image/bmp");
    p.insert("office:binary-data", librevenge::RVNGBinaryData(bytes, sizeof bytes));
    return p;
}

// Adds a full placement to image(). The plain numbers are inches, giving x 72, y 72, width 144 and
// height 72 points. They are inserted after the extras, so an extra cannot change the position;
// cases with another placement call image() directly.
librevenge::RVNGPropertyList placedImage(Entries extra) {
    librevenge::RVNGPropertyList p = image(extra);
    p.insert("svg:x", 1.0);
    p.insert("svg:y", 1.0);
    p.insert("svg:width", 2.0);
    p.insert("svg:height", 1.0);
    return p;
}

// The opening of the element for placedImage(), up to and including the space before the next
// attribute. It must change together with the numbers there.
const std::string kPlaced = "<image x=\"72.0000\" y=\"72.0000\" width=\"144.0000\" height=\"72.0000\" ";

// Expected transform about the centre of placedImage(): 72 + 144 / 2 = 144 and 72 + 72 / 2 = 108.
// SVG applies the list from right to left, so the centre first moves to the origin, then the image
// is rotated and scaled, then moved back. A null rotate leaves out that step but keeps the scale.
std::string transform(const char* scale, const char* rotate) {
    std::string t = "transform=\" translate(144.0000, 108.0000)  scale(";
    t += scale;
    t += ") ";
    if (rotate)
        t += std::string(" rotate(") + rotate + ") ";
    return t + " translate(-144.0000, -108.0000) \" ";
}

} // namespace

// Placement is all or nothing: with one of the four values missing, neither position nor transform
// is written, since there is no centre to turn about. A mirror flag of false or 0 adds nothing,
// while 2 counts as set. The mere presence of a rotation, even 0, brings in the transform.
TEST(Shapes, ImagePlacementAndTransforms) {
    const std::string href = "xlink:href=\"file:///tmp/img1.bmp\" />\n";
    // Angles keep their sign here, unlike those of ellipses, and are reduced to the range from
    // -180 to 180 with both ends allowed. So 270 becomes 270 - 360 = -90, and -190 becomes 170.
    // For 1e20 the remainder by 360 is 280, which gives -80. An infinite angle has no remainder
    // and is written as 0.
    const struct {
        const char* name;
        librevenge::RVNGPropertyList shape;
        std::string text;
    } cases[] = {
        {"unplaced", image({}), "<image " + href},
        {"unplaced but mirrored", image({{"draw:mirror-horizontal", true}, {"librevenge:rotate", gen(30)}}),
         "<image " + href},
        {"partly placed", image({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:width", in(1)}}),
         "<image " + href},
        {"placed", placedImage({}), kPlaced + href},
        {"point units",
         image({{"svg:x", pt(1)}, {"svg:y", pt(2)}, {"svg:width", pt(3)}, {"svg:height", pt(4)}}),
         "<image x=\"1.0000\" y=\"2.0000\" width=\"3.0000\" height=\"4.0000\" " + href},
        {"mirror false", placedImage({{"draw:mirror-horizontal", false}, {"draw:mirror-vertical", 0}}),
         kPlaced + href},
        {"mirrored horizontally", placedImage({{"draw:mirror-horizontal", true}}),
         kPlaced + transform("-1, 1", nullptr) + href},
        {"mirrored vertically", placedImage({{"draw:mirror-vertical", 2}}),
         kPlaced + transform("1, -1", nullptr) + href},
        {"rotate 270", placedImage({{"librevenge:rotate", gen(270)}}),
         kPlaced + transform("1, 1", "-90.0000") + href},
        {"rotate 180", placedImage({{"librevenge:rotate", gen(180)}}),
         kPlaced + transform("1, 1", "180.0000") + href},
        {"rotate -180", placedImage({{"librevenge:rotate", gen(-180)}}),
         kPlaced + transform("1, 1", "-180.0000") + href},
        {"rotate 540", placedImage({{"librevenge:rotate", gen(540)}}),
         kPlaced + transform("1, 1", "180.0000") + href},
        {"rotate -190", placedImage({{"librevenge:rotate", gen(-190)}}),
         kPlaced + transform("1, 1", "170.0000") + href},
        {"rotate 0 still transforms", placedImage({{"librevenge:rotate", gen(0)}}),
         kPlaced + transform("1, 1", "0.0000") + href},
        {"huge rotation", placedImage({{"librevenge:rotate", gen(1e20)}}),
         kPlaced + transform("1, 1", "-80.0000") + href},
        {"infinite rotation", placedImage({{"librevenge:rotate", gen(HUGE_VAL)}}),
         kPlaced + transform("1, 1", "0.0000") + href},
        {"both mirrors and rotated",
         placedImage({{"draw:mirror-horizontal", true},
                      {"draw:mirror-vertical", true},
                      {"librevenge:rotate", gen(45)}}),
         kPlaced + transform("-1, -1", "45.0000") + href},
    };
    for (const auto& c : cases) {
        // Every case needs its own writer, because the expected reference names img1 and exactly
        // one request may have been recorded.
        Writer w;
        EXPECT_EQ(drawn([&](auto& g) { g.drawGraphicObject(c.shape); }, w), c.text + kPageEnd) << c.name;
        EXPECT_EQ(w.urlRequests.size(), 1u) << c.name;
    }
}

// The two images are identical, yet each one goes to the store and gets the next number. Nothing
// is shared between equal images.
TEST(Shapes, EveryImageAsksForItsOwnFile) {
    Writer w;
    w.generator.drawGraphicObject(image({}));
    w.generator.drawGraphicObject(image({}));
    EXPECT_EQ(w.finish(), "<image xlink:href=\"file:///tmp/img1.bmp\" />\n"
                          "<image xlink:href=\"file:///tmp/img2.bmp\" />\n" +
                              kPageEnd);
    ASSERT_EQ(w.urlRequests.size(), 2u);
    // The store is handed the binary data itself (its text form is Base64).
    EXPECT_EQ(w.urlRequests[0], "Qk0AAQ==");
}

// Two stages can leave an image out. Without a MIME type or data the store is not even asked, so
// no request is recorded; when the store is asked but gives no usable URL, the request stands and
// the element is missing. In both cases the page is otherwise complete.
TEST(Shapes, ImagesWithoutDataOrFileAreLeftOut) {
    librevenge::RVNGPropertyList noMime = placedImage({});
    noMime.remove("librevenge:mime-type");
    librevenge::RVNGPropertyList emptyMime = placedImage({{"librevenge:mime-type", ""}});
    librevenge::RVNGPropertyList noData = placedImage({});
    noData.remove("office:binary-data");
    for (const auto& shape : {noMime, emptyMime, noData}) {
        Writer w;
        EXPECT_EQ(drawn([&](auto& g) { g.drawGraphicObject(shape); }, w), kPageEnd);
        EXPECT_TRUE(w.urlRequests.empty());
    }

    // The file could not be written: no element at all, rather than a broken reference.
    Writer failing;
    // Makes the store report failure. The request count of 1 below proves that the image got as
    // far as the store, so it was not dropped for lack of data.
    failing.failImages = true;
    failing.generator.drawGraphicObject(placedImage({{"draw:mirror-horizontal", true}}));
    EXPECT_EQ(failing.finish(), kPageEnd);
    EXPECT_EQ(failing.urlRequests.size(), 1u);

    librevenge::RVNGStringVector emptyPages;
    // This store answers with a present but empty string, which has to be treated like no answer.
    // The generator is built directly because the callback itself is the point here; it appends
    // finished pages to the vector passed in.
    DrawingSVG::RVNGSVGDrawingGenerator emptyURL(
        emptyPages, "", [](const librevenge::RVNGProperty&) { return std::optional<std::string>(""); });
    emptyURL.drawGraphicObject(placedImage({}));
    emptyURL.endPage();
    EXPECT_EQ(std::string(emptyPages[0].cstr()), kPageEnd);

    librevenge::RVNGStringVector pages;
    // The callback can be omitted altogether. Images are then left out in the same way, even when
    // they are fully placed and carry data.
    DrawingSVG::RVNGSVGDrawingGenerator noStore(pages, "");
    noStore.drawGraphicObject(placedImage({}));
    noStore.endPage();
    EXPECT_EQ(std::string(pages[0].cstr()), kPageEnd);
}

// The base is changed after the writer was built and still takes effect, as the URL is put
// together when an image is drawn. The ampersand and the apostrophe must come out as entities, or
// the attribute would break the XML.
TEST(Shapes, ImageReferenceStaysWellFormed) {
    Writer w;
    w.urlBase = "file:///tmp/a&b's/img";
    w.generator.drawGraphicObject(image({}));
    EXPECT_EQ(w.finish(), "<image xlink:href=\"file:///tmp/a&amp;b&apos;s/img1.bmp\" />\n" + kPageEnd);
}

// The prefix goes on element names only: attributes such as xlink:href and style stay as they are.
// The example also shows that a rectangle of zero size is still drawn.
TEST(Shapes, PrefixedElementNames) {
    Writer w("svg");
    w.generator.drawRectangle(
        props({{"svg:x", in(0)}, {"svg:y", in(0)}, {"svg:width", in(0)}, {"svg:height", in(0)}}));
    w.generator.drawPath(props({{"svg:d", children({})}}));
    w.generator.drawGraphicObject(image({}));
    EXPECT_EQ(w.finish(),
              "<svg:rect x=\"0.0000\" y=\"0.0000\" width=\"0.0000\" height=\"0.0000\" style=\"\"/>\n"
              "<svg:path d=\" \" \nstyle=\"\"/>\n"
              "<svg:image xlink:href=\"file:///tmp/img1.bmp\" />\n" +
                  kPrefixedPageEnd);
}

// A coordinate that is not finite, or lies farther from the origin than any page reaches, is a number the
// parser never set: its segment is left out (the rest of the path stays) and a note says which and why.
TEST(Shapes, PathSegmentsWithUntrustedCoordinatesAreLeftOut) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // Takes the coordinates first and adds the action afterwards, so each case below lists only
    // the numbers that matter to it.
    const auto segment = [](const char* action, Entries coordinates) {
        librevenge::RVNGPropertyList entry = props(coordinates);
        entry.insert("librevenge:path-action", action);
        return entry;
    };
    // The bound of 1e6 points includes its end and is applied after conversion: 14000 in * 72 =
    // 1008000 is too far, and so is -3e7 twips / 20 = -1500000, while 1800 in = 129600 passes.
    // Control points and arc radii are checked as well as end points. A null note means that the
    // segment is written and nothing may be reported.
    const struct {
        const char* name;
        librevenge::RVNGPropertyList entry;
        const char* data; // what the segment writes: nothing when left out
        const char* note;
    } cases[] = {
        {"Q end point not a number",
         segment("Q", {{"svg:x1", pt(1)}, {"svg:y1", pt(2)}, {"svg:x", pt(3)}, {"svg:y", pt(nan)}}), "",
         "path segment Q left out: svg:y is not a finite number"},
        {"Q end point far away",
         segment("Q", {{"svg:x1", pt(1)}, {"svg:y1", pt(2)}, {"svg:x", pt(3)}, {"svg:y", pt(-8.6e99)}}), "",
         "path segment Q left out: svg:y is -8.6e+99 pt, farther than 1e+06 pt from the origin"},
        {"C control point infinite",
         segment("C", {{"svg:x1", pt(1)},
                       {"svg:y1", pt(2)},
                       {"svg:x2", pt(-inf)},
                       {"svg:y2", pt(4)},
                       {"svg:x", pt(5)},
                       {"svg:y", pt(6)}}),
         "", "path segment C left out: svg:x2 is not a finite number"},
        {"M far away in inches", segment("M", {{"svg:x", in(14000)}, {"svg:y", in(0)}}), "",
         "path segment M left out: svg:x is 1.008e+06 pt, farther than 1e+06 pt from the origin"},
        {"H not a number", segment("H", {{"svg:x", in(nan)}}), "",
         "path segment H left out: svg:x is not a finite number"},
        {"V far away in twips", segment("V", {{"svg:y", twip(-3e7)}}), "",
         "path segment V left out: svg:y is -1.5e+06 pt, farther than 1e+06 pt from the origin"},
        {"A radius far away",
         segment("A", {{"svg:rx", pt(2e6)}, {"svg:ry", pt(1)}, {"svg:x", pt(1)}, {"svg:y", pt(1)}}), "",
         "path segment A left out: svg:rx is 2e+06 pt, farther than 1e+06 pt from the origin"},
        // At the bound and in every unit: written as ever.
        {"L at the bound", segment("L", {{"svg:x", pt(1e6)}, {"svg:y", pt(-1e6)}}),
         "\nL1000000.0000,-1000000.0000", nullptr},
        {"L on a large page", segment("L", {{"svg:x", in(1800)}, {"svg:y", twip(2.6e6)}}),
         "\nL129600.0000,130000.0000", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        // The tested segment sits between a good M and a Z, so the comparison also shows that both
        // neighbours survive when it is dropped.
        const librevenge::RVNGPropertyList path =
            props({{"svg:d", children({segment("M", {{"svg:x", pt(0)}, {"svg:y", pt(0)}}), c.entry,
                                       props({{"librevenge:path-action", "Z"}})})}});
        EXPECT_EQ(drawn([&](auto& g) { g.drawPath(path); }, w),
                  std::string("<path d=\" \nM0.0000,0.0000") + c.data + "\nZ\" \nstyle=\"\"/>\n" + kPageEnd);
        // Comparing the whole vector requires exactly one note for a dropped segment, so a
        // duplicate would fail as well.
        if (c.note)
            EXPECT_EQ(w.notes, std::vector<std::string>{c.note});
        else
            EXPECT_TRUE(w.notes.empty());
    }
}
