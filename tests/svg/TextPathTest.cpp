/*
 * Checks how text set along a curve comes out as SVG: a path in defs and a textPath element that
 * refers to it by id. The node and circle helpers build curves in inches, which travel as
 * pictavo:text-path properties of the text object. The textAlong helper sends one such object
 * through a fresh Writer, and the tests search the page for fragments in points instead of
 * comparing it whole. A closed curve is expected twice round, an open one once, and a curve unfit
 * for text gives way to a plain text element at the frame.
 */
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace svgtest;

namespace {

librevenge::RVNGPropertyList node(const char* action, double x, double y) {
    librevenge::RVNGPropertyList p;
    p.insert("librevenge:path-action", action);
    p.insert("svg:x", x);
    p.insert("svg:y", y);
    return p;
}

// A circle of radius 1 inch around (2, 2) as libcdr draws an ellipse: two arcs from the top, clockwise on
// the page, closed.
librevenge::RVNGPropertyListVector circle() {
    librevenge::RVNGPropertyListVector d;
    d.append(node("M", 2, 1));
    for (const auto& [x, y] : {std::pair{3.0, 2.0}, std::pair{2.0, 1.0}}) {
        librevenge::RVNGPropertyList arc = node("A", x, y);
        arc.insert("svg:rx", 1.0);
        arc.insert("svg:ry", 1.0);
        // The first arc is the quarter from the top to the right; the second covers the other
        // three quarters and needs the large-arc flag. Without it the same end points and radius
        // would describe a quarter of another circle.
        arc.insert("librevenge:large-arc", x == 3.0 ? 0 : 1);
        arc.insert("librevenge:sweep", 1);
        d.append(arc);
    }
    d.append([] {
        librevenge::RVNGPropertyList z;
        z.insert("librevenge:path-action", "Z");
        return z;
    }());
    return d;
}

std::string textAlong(librevenge::RVNGPropertyList object) {
    Writer w;
    w.generator.startTextObject(object);
    w.generator.insertText("ROUND");
    w.generator.endTextObject();
    return w.contentBeforePageEnd();
}

} // namespace

TEST(TextAlongPath, CircleIsDefinedTwiceRoundAndTheTextCentredOnIt) {
    // 2πr moved out by 0.1 in: the whole moved circle puts the text at the start (the top).
    const double moved = 2 * 3.14159265358979 * 1.1;
    // A centred text needs room on both sides, so the expected starts lie between 25 and 75
    // percent, half a round from either end. A quarter round is 12.5 percent of the doubled curve,
    // too near its beginning, and becomes 12.5 + 50 = 62.5; half a round is 25 and stays.
    const struct {
        const char* name;
        double offset;
        double distance;
        bool mirrored;
        double startPercent; // of the curve written twice round
        // 0.1 inch is 7.2 points. Negative dy lifts the text to the left of the running direction,
        // which is outside a clockwise circle; on the reversed curve outside is to the right, so
        // the sign turns.
        const char* dy;
        const char* firstStep; // where the curve goes first from the top: clockwise or reversed
    } cases[] = {
        {"at the start, outside", moved, 0.1, false, 50.0, "dy=\"-7.2000\"", "M144.0000,72.0000 C183.7645"},
        {"a quarter round", moved / 4, 0.1, false, 62.5, "dy=\"-7.2000\"", "M144.0000,72.0000"},
        {"opposite, mirrored: run the other way round, the distance to the reversed curve's right", moved / 2,
         0.1, true, 25.0, "dy=\"7.2000\"", "M144.0000,72.0000 C104.2355"},
    };
    for (const auto& c : cases) {
        // The frame is put at 5 inches, 360 points, well away from the circle, so that a frame
        // position leaking into the output can be told apart below.
        librevenge::RVNGPropertyList object = props({{"svg:x", in(5)}, {"svg:y", in(5)}});
        object.insert("pictavo:text-path", circle());
        object.insert("pictavo:text-path-offset", c.offset);
        object.insert("pictavo:text-path-distance", c.distance);
        if (c.mirrored)
            object.insert("pictavo:text-path-mirrored", true);
        const std::string page = textAlong(object);
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(page);
        EXPECT_NE(page.find("<defs>\n  <path id=\"textpath1\" d=\"" + std::string(c.firstStep)),
                  std::string::npos);
        // The searched text is 13 characters long, so the number begins at start + 13; stod stops
        // at the percent sign after it.
        const size_t start = page.find("startOffset=\"");
        ASSERT_NE(start, std::string::npos);
        // The curve's length is measured on a flattening of it.
        EXPECT_NEAR(std::stod(page.substr(start + 13)), c.startPercent, 0.01);
        EXPECT_NE(page.find(c.dy), std::string::npos);
        EXPECT_NE(page.find("<textPath xlink:href=\"#textpath1\" "), std::string::npos);
        EXPECT_NE(page.find("text-anchor=\"middle\">\nROUND</textPath></text>"), std::string::npos);
        // The text's own frame is not where it goes.
        EXPECT_EQ(page.find("x=\"360"), std::string::npos);
        // Four quarter arcs a round, two rounds, the second going on without a move.
        const std::string d = page.substr(page.find(" d=\""), page.find("\" />") - page.find(" d=\""));
        // The slice was found by a blank before the d, which keeps the search from matching the id
        // attribute instead.
        EXPECT_EQ(std::count(d.begin(), d.end(), 'C'), 8);
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1);
    }
}

TEST(TextAlongPath, IdsRunOnAndEveryTextClosesItsOwnElements) {
    Writer w;
    for (int i = 0; i < 2; ++i) {
        librevenge::RVNGPropertyList object;
        object.insert("pictavo:text-path", circle());
        w.generator.startTextObject(object);
        w.generator.endTextObject();
    }
    // A text without a curve follows, to show that the closing tag depends on the object being
    // closed and not on the ones before it.
    w.generator.startTextObject(props({{"svg:x", in(1)}, {"svg:y", in(1)}}));
    w.generator.endTextObject();
    const std::string page = w.contentBeforePageEnd();
    EXPECT_NE(page.find("id=\"textpath1\""), std::string::npos);
    EXPECT_NE(page.find("id=\"textpath2\""), std::string::npos);
    EXPECT_NE(page.find("href=\"#textpath2\""), std::string::npos);
    // Two textPath elements closed, and the plain text after them has none.
    size_t closes = 0;
    for (size_t at = page.find("</textPath>"); at != std::string::npos; at = page.find("</textPath>", at + 1))
        ++closes;
    EXPECT_EQ(closes, 2u);
    EXPECT_NE(page.find("<text x=\"72.0000\""), std::string::npos);
}

// Each curve here fails for its own reason, and each must give the plain element at (72, 72) with
// no trace of a textPath, not half of one.
TEST(TextAlongPath, CurvesThatCannotBeTrustedLeaveThePlainText) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyListVector d;
    } cases[] = {
        {"empty", {}},
        {"a move only",
         [] {
             librevenge::RVNGPropertyListVector d;
             d.append(node("M", 1, 1));
             return d;
         }()},
        {"a point far beyond any page",
         [] {
             librevenge::RVNGPropertyListVector d;
             d.append(node("M", 1, 1));
             d.append(node("L", 1e9, 1));
             return d;
         }()},
        {"no length",
         [] {
             librevenge::RVNGPropertyListVector d;
             d.append(node("M", 1, 1));
             // The line ends where it starts, so the curve has a segment but zero length, and an
             // offset cannot be expressed as a share of it.
             d.append(node("L", 1, 1));
             return d;
         }()},
        {"a cubic without its controls",
         [] {
             librevenge::RVNGPropertyListVector d;
             d.append(node("M", 1, 1));
             d.append(node("C", 2, 2));
             return d;
         }()},
    };
    for (const auto& c : cases) {
        librevenge::RVNGPropertyList object = props({{"svg:x", in(1)}, {"svg:y", in(1)}});
        object.insert("pictavo:text-path", c.d);
        object.insert("pictavo:text-path-offset", 1.0);
        const std::string page = textAlong(object);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.find("textPath"), std::string::npos) << page;
        EXPECT_NE(page.find("<text x=\"72.0000\" y=\"72.0000\">"), std::string::npos) << page;
    }
}

// Two inches of line with an offset of 0.5 give 0.5 / 2 = 25 percent, and 0.25 inch of distance
// gives 18 points upwards. The closing quote in the expected path matters: an open curve is
// written once, with nothing after its last point.
TEST(TextAlongPath, OpenCurveTakesTheOffsetAlongItsLength) {
    librevenge::RVNGPropertyListVector d;
    d.append(node("M", 1, 1));
    d.append(node("L", 3, 1));
    librevenge::RVNGPropertyList object;
    object.insert("pictavo:text-path", d);
    object.insert("pictavo:text-path-offset", 0.5);
    object.insert("pictavo:text-path-distance", 0.25);
    const std::string page = textAlong(object);
    EXPECT_NE(page.find("d=\"M72.0000,72.0000 L216.0000,72.0000\""), std::string::npos) << page;
    EXPECT_NE(page.find("startOffset=\"25.0000%\""), std::string::npos) << page;
    EXPECT_NE(page.find("dy=\"-18.0000\""), std::string::npos) << page;
}
