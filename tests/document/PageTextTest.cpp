/*
 * Small SVG pages are wrapped into a document and read by PageText, which turns them into pages of
 * text objects, sorted for reading and split into lines with a baseline and a width. The helpers
 * imitate the page writer's output, including the line feeds it puts after tags, which must not
 * show up as text. The search tests build a TextSearch on such a read text, so the object and line
 * numbers in their matches follow the reading order and not the order in the SVG.
 */
#include "document/PageText.h"
#include "document/TextSearch.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace render_test;
using pictavo::document::PageText;
using pictavo::document::TextMatch;
using pictavo::document::TextObject;
using pictavo::document::TextSearch;

namespace {

// A text object as the page writer writes it: a line after every tag, runs as spans.
std::string textObject(double x, double y, const std::string& spans, const std::string& extra = {}) {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + extra + ">\n" + spans +
           "</text>\n";
}

std::string span(const std::string& text, double fontSize = 12) {
    return "<tspan font-size=\"" + std::to_string(fontSize) + "\" >\n" + text + "</tspan>\n";
}

PageText read(const std::vector<std::string>& pages) {
    PageText text;
    std::string error;
    // This has to be EXPECT and not ASSERT, because ASSERT returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(text.read(xhtmlDocument(pages), error)) << error;
    return text;
}

std::vector<std::string> linesOf(const TextObject& object) {
    std::vector<std::string> lines;
    for (const auto& line : object.lines)
        lines.push_back(line.text);
    return lines;
}

} // namespace

TEST(PageText, ObjectsComeInReadingOrderWithEveryPageKept) {
    // Written in another order than read: a footer first, then two columns whose tops differ by less
    // than half a line, then a title.
    const auto text =
        read({svgPage(textObject(300, 700, span("footer")) + textObject(320, 202, span("right")) +
                      textObject(40, 200, span("left")) + textObject(40, 100, span("Title", 24))),
              svgPage("<rect width=\"5\" height=\"5\"/>\n"), svgPage(textObject(10, 10, span("last")))});
    ASSERT_EQ(text.pageCount(), 3u);
    std::vector<std::string> order;
    for (const auto& object : text.pages()[0].objects)
        order.push_back(object.lines.at(0).text);
    // The tops of left and right are 2 apart at font size 12, so they count as one row and x
    // decides, 40 before 320. By y alone they would come in the same order here, but the title and
    // the footer show that the written order is not used.
    EXPECT_EQ(order, (std::vector<std::string>{"Title", "left", "right", "footer"}));
    EXPECT_TRUE(text.pages()[1].empty());
    // Each object's line ends in a line feed and each page in a form feed. The page without text
    // still adds its own, so the page number can be counted from the form feeds.
    EXPECT_EQ(text.plainText(), "Title\nleft\nright\nfooter\n\f\flast\n\f");
}

TEST(PageText, LinesFromLineFeedsAndFromLineSpansAlike) {
    struct Case {
        const char* name;
        std::string object;
    };
    // The three objects must read the same. Runs of white space and tabs become one space, the
    // line feed written after a tag is dropped, and those inside the run's own text break the
    // line. The empty line span still counts as a line.
    const Case cases[] = {
        {"line feeds inside a run", textObject(50, 100, span("First  line\nsecond\tline\n\nfourth"))},
        {"line feeds across runs",
         textObject(50, 100, span("First ") + span("line\nsecond") + span(" line\n") + span("\nfourth"))},
        {"a span per line", textObject(50, 100,
                                       "<tspan x=\"50\" dy=\"0\">\n" + span("First line") +
                                           "</tspan>\n<tspan x=\"50\" dy=\"14.4\">\n" + span("second ") +
                                           span("line") + "</tspan>\n<tspan x=\"50\" dy=\"14.4\"></tspan>\n" +
                                           "<tspan x=\"50\" dy=\"14.4\">\n" + span("fourth") + "</tspan>\n")},
    };
    for (const Case& c : cases) {
        const auto text = read({svgPage(c.object)});
        ASSERT_EQ(text.pages().at(0).objects.size(), 1u) << c.name;
        const TextObject& object = text.pages()[0].objects[0];
        EXPECT_EQ(linesOf(object), (std::vector<std::string>{"First line", "second line", "", "fourth"}))
            << c.name;
        // One under the other, from the object's baseline down.
        EXPECT_DOUBLE_EQ(object.lines[0].baseline.y, 100) << c.name;
        // A line step is 1.2 times the font size, 12 × 1.2 = 14.4, the same as the dy of the line
        // spans. The fourth line lies at 100 + 3 × 14.4 = 143.2, so the empty third line keeps its
        // height.
        EXPECT_NEAR(object.lines[1].baseline.y, 114.4, 1e-9) << c.name;
        EXPECT_NEAR(object.lines[3].baseline.y, 143.2, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(object.lines[3].baseline.x, 50) << c.name;
    }
}

TEST(PageText, AlignedAndTurnedLinesLieWhereTheyAreDrawn) {
    const auto text =
        read({svgPage(textObject(0, 0,
                                 "<tspan x=\"300\" y=\"100\" text-anchor=\"middle\">\n" +
                                     span("centred", 10) + "</tspan>\n") +
                      textObject(100, 400, span("turned", 10), "transform=\"rotate(90, 100, 400)\""))});
    const auto& objects = text.pages().at(0).objects;
    ASSERT_EQ(objects.size(), 2u);
    const auto& centred = objects[0].lines.at(0);
    // The baseline point is the left end of the line even when the text is anchored at its middle,
    // so half the width has to be added to get back to 300.
    EXPECT_NEAR(centred.baseline.x + centred.width / 2, 300, 1e-9);
    EXPECT_DOUBLE_EQ(centred.baseline.y, 100);

    // A quarter turn clockwise about the baseline's start: the text runs down the page from there.
    const pictavo::Rect box = objects[1].lineBox(0).bounds();
    // The turn takes what lies below the baseline to the left, and the descent is 0.2 of the font
    // size, 2 for size 10. The line's width stays as it was before the turn and becomes the height
    // of the box.
    EXPECT_NEAR(box.x, 100 - 2, 1e-9); // its descent lies to the left
    EXPECT_NEAR(box.y, 400, 1e-9);
    EXPECT_NEAR(box.height, objects[1].lines[0].width, 1e-9);
    EXPECT_EQ(objects[1].bounds, box);
}

TEST(PageText, BadAndHugeInput) {
    PageText text;
    std::string error;
    EXPECT_FALSE(text.read("<html><svg xmlns=\"http://www.w3.org/2000/svg\"><text>open", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(text.pageCount(), 0u);

    // More lines than an object keeps: the rest is left out, and said to be.
    std::string many;
    for (std::size_t i = 0; i < PageText::kMaxLinesPerObject + 5; ++i)
        many += "l\n";
    ASSERT_TRUE(text.read(xhtmlDocument({svgPage(textObject(0, 0, span(many)))}), error)) << error;
    EXPECT_EQ(text.pages().at(0).objects.at(0).lines.size(), PageText::kMaxLinesPerObject);
    EXPECT_TRUE(text.truncated());

    // Entities are not expanded into more text than the document holds.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<html><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&b;&b;</text></svg></html>";
    // The result is not checked, since refusing the document and reading it without the expansion
    // are both accepted. Expanded in full, the two references would give 200 letters.
    text.read(bomb, error);
    for (const auto& page : text.pages())
        for (const auto& object : page.objects)
            for (const auto& line : object.lines)
                EXPECT_LE(line.text.size(), 20u);
}

TEST(TextSearch, IgnoresCaseAndAccentsAndFindsInReadingOrder) {
    const auto text = read({svgPage(textObject(40, 300, span("a second CAFÉ")) +
                                    textObject(40, 100, span("Caf\xC3\xA9 first, cafe\nthird caf\xC3\xA9"))),
                            svgPage(textObject(10, 10, span("\xC3\x89l\xC3\xA8ve caf\xC3\xA9")))});
    const TextSearch search(text);
    const auto result = search.find("cafe");
    // A match is page, object, line, start and end, with the end not included. Positions count
    // characters and not bytes: the accented Café at the start ends at 4 although it takes five
    // bytes. The object at y 100 is number 0 even though it is written second.
    const std::vector<TextMatch> expected = {
        {0, 0, 0, 0, 4}, {0, 0, 0, 12, 16}, {0, 0, 1, 6, 10}, {0, 1, 0, 9, 13}, {1, 0, 0, 6, 10}};
    EXPECT_EQ(result.matches, expected);
    EXPECT_FALSE(result.more);
    EXPECT_EQ(search.find("ELEVE").matches, (std::vector<TextMatch>{{1, 0, 0, 0, 5}}));
    EXPECT_TRUE(search.find("   ").matches.empty());
    EXPECT_TRUE(search.find("tea").matches.empty());
}

TEST(TextSearch, StaysBoundedOnHugeSearches) {
    std::string words;
    for (int i = 0; i < 2000; ++i)
        words += "ab ab ab ab ab\n";
    const auto text = read({svgPage(textObject(0, 0, span(words)))});
    const TextSearch search(text);
    // The text holds 2000 × 5 = 10000 hits, so the search has to stop at the limit and report that
    // there are more.
    const auto limited = search.find("ab", nullptr, 1000);
    EXPECT_EQ(limited.matches.size(), 1000u);
    EXPECT_TRUE(limited.more);
    // A pattern longer than the limit is cut to it, and finds nothing here.
    EXPECT_TRUE(search.find(std::string(50000, 'a')).matches.empty());
    // Set before the search begins, so the result does not depend on timing.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(search.find("ab", &cancel).cancelled);
}

TEST(TextSearch, FoldsCharacterByCharacter) {
    std::vector<std::uint32_t> at;
    // The list has one entry more than the folded text has bytes: the last, 10, is the number of
    // characters read, so the end of a match at the very end of the text can be mapped back too.
    EXPECT_EQ(TextSearch::fold("\xC3\x85ngstr\xC3\xB6m \xEF\xAC\x81", &at), "angstrom fi");
    // Each byte of the result names the character it came from; the ligature became two letters.
    EXPECT_EQ(at, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10}));
    // A byte that is not valid UTF-8 becomes U+FFFD and the text after it is kept. The literal is
    // split because b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(TextSearch::fold("a\xFF"
                               "b"),
              "a\xEF\xBF\xBD"
              "b");
}
