#include "document/TextSelection.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace render_test;
using pictavo::document::PagePoint;
using pictavo::document::PageText;
using pictavo::document::TextMatch;
using pictavo::document::TextPosition;
using pictavo::document::TextSelection;

namespace {

// Lines of 20-unit type: each character is taken to advance 12 units, a line's box runs from 16 above
// its baseline to 4 below it.
constexpr double kAdvance = 12;

std::string textObject(double x, double y, const std::string& words, const std::string& extra = {}) {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + extra +
           ">\n<tspan font-size=\"20\" >\n" + words + "</tspan>\n</text>\n";
}

// Page 1: a title with a note beside it, written after a paragraph below them that is read last;
// page 2: nothing to read; page 3: one line, and a line turned a quarter clockwise about its start.
PageText drawingText() {
    const std::string xhtml = xhtmlDocument(
        {svgPage(textObject(40, 400, "Zebra crossing\nzebra two") +
                     textObject(40, 100, "Title of the zebra") + textObject(300, 102, "Side note"),
                 "width=\"400\" height=\"500\""),
         svgPage("<rect width=\"400\" height=\"500\" fill=\"red\"/>\n", "width=\"400\" height=\"500\""),
         svgPage(textObject(40, 100, "Last Café crème") +
                     textObject(100, 200, "Turned", "transform=\"rotate(90 100 200)\""),
                 "width=\"400\" height=\"500\"")});
    PageText text;
    std::string error;
    EXPECT_TRUE(text.read(xhtml, error)) << error;
    return text;
}

// The middle of the place before character `character` of a line that starts at x on baseline y.
PagePoint before(double x, double y, std::size_t character) {
    return {x + kAdvance * static_cast<double>(character), y - 6};
}

} // namespace

TEST(TextSelection, DragsSelectFromPressToReleaseInEitherDirection) {
    const PageText text = drawingText();
    struct Case {
        const char* name;
        std::size_t pageA;
        PagePoint a;
        std::size_t pageB;
        PagePoint b;
        const char* selected;
    } cases[] = {
        {"inside a line", 0, before(40, 100, 6), 0, before(40, 100, 12), "of the"},
        {"a little off the place between characters",
         0,
         {40 + 6 * kAdvance - 5, 99},
         0,
         {40 + 12 * kAdvance + 5, 88},
         "of the"},
        {"characters, not bytes", 2, before(40, 100, 7), 2, before(40, 100, 12), "fé cr"},
        // From the title's last word to the paragraph's first: the note beside the title comes between,
        // although the page writes it last.
        {"across objects in reading order", 0, before(40, 100, 13), 0, before(40, 400, 5),
         "zebra\nSide note\nZebra"},
        {"across lines", 0, before(40, 400, 6), 0, before(40, 424, 5), "crossing\nzebra"},
        // The page without text between gives nothing, not a blank line.
        {"across pages", 0, before(40, 424, 6), 2, before(40, 100, 4), "two\nLast"},
        {"from a page without text", 1, {200, 250}, 2, before(40, 100, 4), "Last"},
        {"to a page without text", 0, before(40, 424, 6), 1, {10, 10}, "two"},
        // Beside, above and below the text: the nearest line's nearest end.
        {"the whole page from corner to corner",
         0,
         {0, 0},
         0,
         {399, 499},
         "Title of the zebra\nSide note\nZebra crossing\nzebra two"},
        {"from left of a line to right of it", 0, {5, 94}, 0, {265, 96}, "Title of the zebra"},
        // From blank to blank: what lies between, in reading order.
        {"from above-right of the title to the margin under it",
         0,
         {390, 60},
         0,
         {20, 150},
         "Title of the zebra\nSide note"},
        {"from the margin beside a line to the blank beyond its end",
         0,
         {5, 418},
         0,
         {300, 418},
         "zebra two"},
        {"from under the last line", 0, {200, 480}, 2, before(40, 100, 4), "Last"},
        {"along a turned line", 2, {105, 200 + 2 * kAdvance}, 2, {96, 200 + 5 * kAdvance}, "rne"},
    };
    for (const Case& c : cases) {
        const auto forward = TextSelection::between(text, c.pageA, c.a, c.pageB, c.b);
        const auto backward = TextSelection::between(text, c.pageB, c.b, c.pageA, c.a);
        EXPECT_EQ(forward.text(text), c.selected) << c.name;
        EXPECT_EQ(backward.text(text), c.selected) << c.name << " (dragged back)";
        EXPECT_EQ(forward.from(), backward.from()) << c.name;
        EXPECT_EQ(forward.to(), backward.to()) << c.name;
    }
}

TEST(TextSelection, PiecesAreTheSelectedPartOfEachLineTouched) {
    const PageText text = drawingText();
    const auto selection = TextSelection::between(text, 0, before(40, 100, 13), 0, before(40, 424, 5));
    // Title, note, both lines of the paragraph: each with the characters selected on it.
    const std::vector<TextMatch> expected{
        {0, 0, 0, 13, 18}, {0, 1, 0, 0, 9}, {0, 2, 0, 0, 14}, {0, 2, 1, 0, 5}};
    EXPECT_EQ(selection.pieces(text), expected);
    EXPECT_EQ(selection.pieces(text, 2), std::vector<TextMatch>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(selection.text(text), "zebra\nSide note\nZebra crossing\nzebra");

    // A start after a line's last character and an end before a line's first touch those lines only.
    const TextSelection edges(TextPosition{0, 0, 0, 18}, TextPosition{0, 2, 0, 0});
    EXPECT_EQ(edges.pieces(text), (std::vector<TextMatch>{{0, 1, 0, 0, 9}}));
    EXPECT_EQ(edges.text(text), "Side note");
}

TEST(TextSelection, AClickOrADragBetweenNoCharactersSelectsNothing) {
    const PageText text = drawingText();
    const PagePoint title = before(40, 100, 6);
    struct Case {
        const char* name;
        TextSelection selection;
    } cases[] = {
        {"a click", TextSelection::between(text, 0, title, 0, title)},
        {"a drag in the blank between two characters", TextSelection::between(text, 0, title, 0, {113, 90})},
        {"a drag over a page without text", TextSelection::between(text, 1, {10, 10}, 1, {390, 490})},
        {"the end of a line to the start of the next",
         TextSelection(TextPosition{0, 2, 0, 14}, TextPosition{0, 2, 1, 0})},
        {"past the last page", TextSelection::between(text, 7, {10, 10}, 9, {390, 490})},
        {"nowhere at all", TextSelection::between(text, 0, {NAN, 5}, 0, {INFINITY, 5})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.selection.text(text), "") << c.name;
        EXPECT_TRUE(c.selection.pieces(text).empty()) << c.name;
    }
    EXPECT_TRUE(cases[0].selection.empty());
}

TEST(TextSelection, KeepsTheDrawingsEmptyLinesBetweenLines) {
    PageText text;
    std::string error;
    ASSERT_TRUE(text.read(xhtmlDocument({svgPage(textObject(40, 100, "first\n\nthird"))}), error)) << error;
    ASSERT_EQ(text.pages()[0].objects.at(0).lines.size(), 3u);
    const auto all = TextSelection::between(text, 0, {0, 0}, 0, {500, 500});
    EXPECT_EQ(all.text(text), "first\n\nthird");
    EXPECT_EQ(all.pieces(text).size(), 2u); // nothing to mark on the empty line
}

TEST(TextSelection, ThePointerIsOnTextOnlyOverALinesBox) {
    const PageText text = drawingText();
    EXPECT_TRUE(TextSelection::isOnText(text, 0, before(40, 100, 3)));
    EXPECT_FALSE(TextSelection::isOnText(text, 0, {40, 150}));  // between the title and the paragraph
    EXPECT_FALSE(TextSelection::isOnText(text, 0, {270, 95}));  // between the title and the note
    EXPECT_TRUE(TextSelection::isOnText(text, 2, {105, 230}));  // on the turned line
    EXPECT_FALSE(TextSelection::isOnText(text, 2, {130, 194})); // where it would lie unturned
    EXPECT_FALSE(TextSelection::isOnText(text, 1, {200, 250})); // no text on the page
    EXPECT_FALSE(TextSelection::isOnText(text, 5, {200, 250})); // no such page
}
