// Text set along a curve reaches librsvg as letters placed one by one: on the curve, turned to it, spaced
// by the font's advances, and painted.
#include "render/TextPathLetters.h"
#include "render/CurveWalk.h"
#include "render/SvgPage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

using pictavo::document::SvgPageSource;
using pictavo::render::CurveWalk;
using pictavo::render::placeTextPathLetters;
using pictavo::render::SvgPage;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCx = 100, kCy = 100, kRadius = 60;

SvgPageSource pageOf(const std::string& content) {
    SvgPageSource page;
    page.elementName = "svg";
    page.namespaces = {{"", "http://www.w3.org/2000/svg"}, {"xlink", "http://www.w3.org/1999/xlink"}};
    page.attributes = {{"width", "200"}, {"height", "200"}};
    page.content = content;
    return page;
}

// A circle as the page writer writes a text's curve: four cubics from the top, clockwise on the page.
std::string circleData() {
    const double k = 0.5522847498 * kRadius;
    auto p = [](double x, double y) { return std::to_string(x) + "," + std::to_string(y) + " "; };
    return "M" + p(kCx, kCy - kRadius) + "C" + p(kCx + k, kCy - kRadius) + p(kCx + kRadius, kCy - k) +
           p(kCx + kRadius, kCy) + "C" + p(kCx + kRadius, kCy + k) + p(kCx + k, kCy + kRadius) +
           p(kCx, kCy + kRadius) + "C" + p(kCx - k, kCy + kRadius) + p(kCx - kRadius, kCy + k) +
           p(kCx - kRadius, kCy) + "C" + p(kCx - kRadius, kCy - k) + p(kCx - k, kCy - kRadius) +
           p(kCx, kCy - kRadius);
}

std::string textAlong(const std::string& d, const std::string& text, const std::string& startOffset,
                      const std::string& dy = "", const std::string& anchor = "middle") {
    return "<defs><path id=\"textpath1\" d=\"" + d + "\"/></defs><text " +
           (dy.empty() ? "" : "dy=\"" + dy + "\" ") +
           "xml:space=\"preserve\"><textPath xlink:href=\"#textpath1\" "
           "startOffset=\"" +
           startOffset + "\" text-anchor=\"" + anchor +
           "\"><tspan font-family=\"'DejaVu Sans', "
           "sans-serif\" font-size=\"10\" fill=\"#e30016\">" +
           text + "</tspan></textPath></text>";
}

struct PlacedLetter {
    double x, y, degrees;
    std::string y_attribute;
    std::string text;
};

std::vector<PlacedLetter> lettersOf(const std::string& content) {
    static const std::regex letter(
        R"re(<text transform="translate\(([-0-9.]+) ([-0-9.]+)\) rotate\(([-0-9.]+)\)"([^>]*)>([^<]*)</text>)re");
    std::vector<PlacedLetter> out;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), letter); it != std::sregex_iterator();
         ++it) {
        std::smatch yMatch;
        const std::string rest = (*it)[4];
        static const std::regex y(R"re( y="([-0-9.]+)")re");
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                       std::regex_search(rest, yMatch, y) ? yMatch[1].str() : "", (*it)[5]});
    }
    return out;
}

// The direction a circle run clockwise on the page has at a point of it.
double clockwiseTangent(double x, double y) {
    return std::atan2(x - kCx, -(y - kCy)) * 180 / kPi;
}

double angleBetween(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

} // namespace

TEST(TextPathLetters, LettersLieOnTheCurveTurnedToItAndInOrder) {
    // The middle of the text at the top of the circle's second round (the writer writes a closed curve
    // twice round); stood off by -8 (to the curve's left: outside a clockwise ring) or +8 (inside), or on it.
    for (const double dy : {0.0, -8.0, 8.0}) {
        SCOPED_TRACE(dy);
        const std::optional<std::string> content = placeTextPathLetters(
            pageOf(textAlong(circleData() + " " + circleData().substr(circleData().find('C')),
                             "ROUND THE RING", "50%", dy == 0 ? "" : std::to_string(dy))));
        ASSERT_TRUE(content);
        EXPECT_EQ(content->find("textPath"), std::string::npos);
        const std::vector<PlacedLetter> letters = lettersOf(*content);
        ASSERT_EQ(letters.size(), 12u) << *content; // the spaces are not drawn
        std::string spelt;
        double previousAngle = -1e9;
        for (const PlacedLetter& l : letters) {
            spelt += l.text;
            EXPECT_NEAR(std::hypot(l.x - kCx, l.y - kCy), kRadius - dy, 0.05) << l.text;
            EXPECT_LT(angleBetween(l.degrees, clockwiseTangent(l.x, l.y)), 1.5) << l.text;
            EXPECT_EQ(l.y_attribute, "") << "stood off by the moved curve, not by y";
            // Clockwise, one after the other.
            const double around = std::atan2(l.x - kCx, -(l.y - kCy));
            EXPECT_GT(around, previousAngle) << l.text;
            previousAngle = around;
        }
        EXPECT_EQ(spelt, "ROUNDTHERING");
        // Centred on the top of the ring: the middle letters either side of it.
        const double first = std::atan2(letters.front().x - kCx, -(letters.front().y - kCy));
        const double last = std::atan2(letters.back().x - kCx, -(letters.back().y - kCy));
        EXPECT_NEAR(first + last, 0, 0.05);
        // Spaced as on a straight line of the same letters, whatever the ring's size.
        const double arc = (last - first) * (kRadius - dy);
        EXPECT_GT(arc, 40);
        EXPECT_LT(arc, 100);
    }
}

TEST(TextPathLetters, AnchorAndOffsetPlaceTheLineAndLettersOffTheEndAreNotDrawn) {
    const std::string line = "M10,50 L110,50";
    struct Case {
        std::string startOffset, anchor;
        double firstAtLeast, lastAtMost;
        bool allDrawn;
    } cases[] = {
        {"0", "start", 10, 70, true},     {"50%", "middle", 30, 90, true},
        {"100", "end", 50, 110, true},    {"90%", "start", 100, 110, false}, // runs off the end
        {"-20", "start", 10, 110, false},                                    // starts before the curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startOffset + " " + c.anchor);
        const std::optional<std::string> content =
            placeTextPathLetters(pageOf(textAlong(line, "ABCDEFG", c.startOffset, "", c.anchor)));
        ASSERT_TRUE(content);
        const std::vector<PlacedLetter> letters = lettersOf(*content);
        EXPECT_EQ(letters.size() == 7, c.allDrawn) << letters.size();
        ASSERT_FALSE(letters.empty());
        EXPECT_GE(letters.front().x, c.firstAtLeast);
        EXPECT_LE(letters.back().x, c.lastAtMost);
        for (const PlacedLetter& l : letters) {
            EXPECT_NEAR(l.y, 50, 1e-3);
            EXPECT_NEAR(l.degrees, 0, 1e-3);
        }
    }
    // Running the other way turns the letters over.
    const std::optional<std::string> back =
        placeTextPathLetters(pageOf(textAlong("M110,50 L10,50", "AB", "50%")));
    ASSERT_TRUE(back);
    const std::vector<PlacedLetter> letters = lettersOf(*back);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_NEAR(std::fabs(letters[0].degrees), 180, 1e-3);
    EXPECT_GT(letters[0].x, letters[1].x);
}

TEST(TextPathLetters, LettersKeepTheirSpanPaintAndFont) {
    const std::optional<std::string> content =
        placeTextPathLetters(pageOf(textAlong("M10,50 L110,50", "A&amp;B", "0", "", "start")));
    ASSERT_TRUE(content);
    EXPECT_NE(content->find("fill=\"#e30016\""), std::string::npos) << *content;
    EXPECT_NE(content->find("font-size=\"10\""), std::string::npos);
    EXPECT_NE(content->find("text-anchor=\"middle\""), std::string::npos);
    EXPECT_NE(content->find(">&amp;</text>"), std::string::npos);
    EXPECT_EQ(content->find("startOffset"), std::string::npos);
}

TEST(TextPathLetters, PagesItCannotLayOutStandAsTheyAre) {
    const std::string cases[] = {
        "<rect width=\"10\" height=\"10\"/>",                             // no text along a curve
        textAlong("M10,50 A5,5 0 0,1 20,50", "ARC", "0"),                 // a curve it does not walk
        textAlong("M10,50 L10,50", "NOTHING", "0"),                       // no length
        textAlong("M10,50 Lx,50", "BROKEN", "0"),                         // a number that does not read
        "<text><textPath xlink:href=\"#nowhere\">LOST</textPath></text>", // no such curve
        "<text><textPath xlink:href=\"#textpath1\">",                     // not XML
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(placeTextPathLetters(pageOf(content)));
    }
    // Far more letters than any lettering on a curve has.
    EXPECT_FALSE(placeTextPathLetters(pageOf(textAlong("M0,0 L100000,0", std::string(5000, 'x'), "0"))));
}

TEST(CurveWalk, LengthsOfAbsoluteAndRelativeCurvesAndTheCurveMovedOut) {
    struct Case {
        const char* d;
        double length;
    } cases[] = {
        {"M0,0 L30,40", 50},
        {"m10 10 l30 40 h-30 v-40", 120},
        {"M0,0 H10 M100,100 V110", 20}, // the jump to a new subpath counts nothing
        {"M0,0 Q50,0 100,0", 100},
        {"M0,0 C0,0 100,0 100,0 Z", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const std::optional<CurveWalk> walk = CurveWalk::fromPathData(c.d);
        ASSERT_TRUE(walk);
        EXPECT_NEAR(walk->length(), c.length, 1e-6);
    }
    const std::optional<CurveWalk> ring = CurveWalk::fromPathData(circleData());
    ASSERT_TRUE(ring);
    EXPECT_NEAR(ring->length(), 2 * kPi * kRadius, 0.05);
    // Clockwise on the page, its right is inwards.
    for (const double by : {-10.0, 10.0}) {
        const std::optional<CurveWalk> moved = ring->moved(by);
        ASSERT_TRUE(moved);
        EXPECT_NEAR(moved->length(), 2 * kPi * (kRadius - by), 0.1);
    }
    EXPECT_FALSE(ring->at(-1));
    EXPECT_FALSE(ring->at(ring->length() + 1));
    EXPECT_FALSE(CurveWalk::fromPathData("L10,10"));
}

TEST(TextPathLetters, ThePaintedPageShowsTheLetteringAlongTheRing) {
    SvgPage page;
    std::string error;
    ASSERT_TRUE(page.load(
        pageOf(textAlong(circleData(), "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "50%")), "",
        error, pictavo::Framing::Page))
        << error;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(surface);
    ASSERT_TRUE(page.render(cr, error)) << error;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int onRing = 0, elsewhere = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (data[y * stride + x * 4 + 3] == 0)
                continue;
            const double r = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
            // Standing on the ring, outside it.
            (r > kRadius - 3 && r < kRadius + 11 ? onRing : elsewhere)++;
        }
    cairo_surface_destroy(surface);
    EXPECT_GT(onRing, 1000);
    EXPECT_EQ(elsewhere, 0);
}
