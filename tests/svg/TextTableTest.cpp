/*
 * Checks the SVG written for text objects, their spans and tables, mostly by comparing the whole
 * page content. Each test drives a Writer's generator through the calls a document would make, and
 * textOf ends the page and strips its closing part. Text cases cover placement, rotation,
 * attributes, character styles and escaping. Table cases follow a cursor of column and row: a cell
 * becomes a text element at the column's left edge and the row's top, and its span decides where
 * the next one goes. Expected numbers are points, 72 to the inch.
 */
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace svgtest;

namespace {

// The closing part is checked before it is cut off, so a page that ends differently fails here as
// well. Taking the smaller size keeps the subtraction from wrapping round when the page is shorter
// than the expected ending; the result is then empty.
std::string textOf(Writer& w) {
    const std::string page = w.finish();
    EXPECT_EQ(page.substr(page.size() - std::min(page.size(), kPageEnd.size())), kPageEnd);
    return page.substr(0, page.size() - std::min(page.size(), kPageEnd.size()));
}

} // namespace

// The plain frame starts at (1, 1) inch and is 1 inch high, so its bottom is at 144 points, its
// middle at 108 and its top at 72. Bottom padding of 0.1 inch lifts the bottom to 144 - 7.2 =
// 136.8. Padding given as 36 points is read as 36 inches: 72 + 36 * 72 = 2664. A position counts
// only when both x and y are there; with one missing both become 0, while the height still
// applies.
TEST(TextObjects, PlacementByFrameAndAlignment) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList object;
        const char* tag;
    } cases[] = {
        {"no alignment: bottom edge", frame({}), "<text x=\"72.0000\" y=\"144.0000\">\n"},
        {"middle", frame({{"draw:textarea-vertical-align", "middle"}}),
         "<text x=\"72.0000\" y=\"108.0000\">\n"},
        {"top", frame({{"draw:textarea-vertical-align", "top"}}), "<text x=\"72.0000\" y=\"72.0000\">\n"},
        {"unknown alignment", frame({{"draw:textarea-vertical-align", "justify"}}),
         "<text x=\"72.0000\" y=\"72.0000\">\n"},
        {"bottom with padding",
         frame({{"draw:textarea-vertical-align", "bottom"}, {"fo:padding-bottom", in(0.1)}}),
         "<text x=\"72.0000\" y=\"136.8000\">\n"},
        {"padding only counts at the bottom",
         frame({{"draw:textarea-vertical-align", "top"}, {"fo:padding-bottom", in(0.1)}}),
         "<text x=\"72.0000\" y=\"72.0000\">\n"},
        {"paddings are not converted", frame({{"fo:padding-left", pt(36)}}),
         "<text x=\"2664.0000\" y=\"144.0000\">\n"},
        {"left padding", frame({{"fo:padding-left", in(0.5)}}), "<text x=\"108.0000\" y=\"144.0000\">\n"},
        {"points", props({{"svg:x", pt(10)}, {"svg:y", pt(20)}, {"svg:height", twip(1440)}}),
         "<text x=\"10.0000\" y=\"92.0000\">\n"},
        {"no x", props({{"svg:y", in(5)}, {"svg:width", in(2)}, {"svg:height", in(1)}}),
         "<text x=\"0.0000\" y=\"72.0000\">\n"},
        {"no y, middle",
         props({{"svg:x", in(5)}, {"svg:height", in(1)}, {"draw:textarea-vertical-align", "middle"}}),
         "<text x=\"0.0000\" y=\"36.0000\">\n"},
        {"nothing", props({}), "<text x=\"0.0000\" y=\"0.0000\">\n"},
    };
    for (const auto& c : cases) {
        Writer w;
        w.generator.startTextObject(c.object);
        w.generator.endTextObject();
        EXPECT_EQ(textOf(w), std::string(c.tag) + "</text>\n") << c.name;
    }
}

// Whole turns are taken off the angle: 540 - 360 = 180 and -200 + 360 = 160, while -180 keeps its
// sign. Zero writes no transform at all. The frame is 2 inches wide and 1 high, which puts its
// centre at (144, 108).
TEST(TextObjects, RotationAboutTheFrameCentre) {
    const struct {
        double angle;
        const char* transform;
    } cases[] = {
        {30, " transform=\"rotate(30.0000, 144.0000, 108.0000)\" "},
        {540, " transform=\"rotate(180.0000, 144.0000, 108.0000)\" "},
        {-180, " transform=\"rotate(-180.0000, 144.0000, 108.0000)\" "},
        {-200, " transform=\"rotate(160.0000, 144.0000, 108.0000)\" "},
        {0, ""},
    };
    for (const auto& c : cases) {
        Writer w;
        // The text object is left open on purpose, so the expected page holds the opening tag and
        // no closing one.
        w.generator.startTextObject(frame({{"librevenge:rotate", gen(c.angle)}}));
        EXPECT_EQ(textOf(w), std::string("<text x=\"72.0000\" y=\"144.0000\"") + c.transform + ">\n")
            << c.angle;
    }
    // The centre ignores the left padding; without a width it is the frame's left edge.
    Writer w;
    // The padding moves the text from 72 to 144 points, but the rotation centre stays at 72. There
    // is no height either, so the centre's y is the frame's top.
    w.generator.startTextObject(props(
        {{"svg:x", in(1)}, {"svg:y", in(1)}, {"fo:padding-left", in(1)}, {"librevenge:rotate", gen(-90)}}));
    EXPECT_EQ(textOf(w),
              "<text x=\"144.0000\" y=\"72.0000\" transform=\"rotate(-90.0000, 72.0000, 72.0000)\" >\n");
}

// The full case gives the properties in exactly the reverse of the expected order, which shows
// that the writer's own order decides and not the order of insertion. The spans are opened outside
// any text object and are still written.
TEST(TextObjects, SpanAttributes) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList span;
        const char* tag;
    } cases[] = {
        {"bare", props({}), "<tspan >\n"},
        {"all, in order",
         props({{"svg:stroke-opacity", pct(0.25)},
                {"svg:fill-opacity", pct(0.5)},
                {"fo:text-transform", "uppercase"},
                {"fo:color", "#FF0000"},
                {"fo:font-size", pt(12)},
                {"fo:font-variant", "small-caps"},
                {"fo:font-weight", "bold"},
                {"fo:font-style", "italic"},
                {"style:font-name", "Arial"}}),
         "<tspan font-family=\"Arial\" font-style=\"italic\" font-weight=\"bold\" "
         "font-variant=\"small-caps\" "
         "font-size=\"12.0000\" fill=\"#FF0000\" text-transform=\"uppercase\" fill-opacity=\"0.5000\" "
         "stroke-opacity=\"0.2500\" >\n"},
        {"font size is not converted", props({{"fo:font-size", in(0.5)}}), "<tspan font-size=\"0.5000\" >\n"},
        {"escaped", props({{"style:font-name", "Q&A \"Sans\" <1>"}, {"fo:color", "'red'"}}),
         "<tspan font-family=\"Q&amp;A &quot;Sans&quot; &lt;1&gt;\" fill=\"&apos;red&apos;\" >\n"},
        {"unknown span id keeps own properties",
         props({{"librevenge:span-id", 99}, {"fo:font-weight", "bold"}}), "<tspan font-weight=\"bold\" >\n"},
        {"others ignored", props({{"fo:font-name", "X"}, {"style:text-underline-type", "single"}}),
         "<tspan >\n"},
    };
    for (const auto& c : cases) {
        Writer w;
        w.generator.openSpan(c.span);
        w.generator.closeSpan();
        EXPECT_EQ(textOf(w), std::string(c.tag) + "</tspan>\n") << c.name;
    }
}

// The later definition of an id wins, and the one without an id must not be picked up by a run
// with id 0. A defined style replaces the run's properties as a whole: the first run loses its own
// 30-point size as well as its font, while the second finds no definition and keeps its size.
TEST(TextObjects, DefinedCharacterStylesReplaceTheRunsOwn) {
    Writer w;
    w.generator.defineCharacterStyle(props({{"librevenge:span-id", 1}, {"style:font-name", "Old"}}));
    w.generator.defineCharacterStyle(props({{"librevenge:span-id", 1}, {"style:font-name", "Defined"}}));
    w.generator.defineCharacterStyle(props({{"style:font-name", "No id"}}));
    w.generator.endPage(); // the table outlives pages
    w.generator.openSpan(
        props({{"librevenge:span-id", 1}, {"style:font-name", "Own"}, {"fo:font-size", pt(30)}}));
    w.generator.openSpan(props({{"librevenge:span-id", 0}, {"fo:font-size", pt(30)}}));
    EXPECT_EQ(textOf(w), "<tspan font-family=\"Defined\" >\n<tspan font-size=\"30.0000\" >\n");
}

TEST(TextObjects, CharactersAndBreaks) {
    Writer w;
    w.generator.startTextObject(props({}));
    w.generator.openParagraph(props({{"fo:text-align", "center"}}));
    w.generator.openSpan(props({}));
    w.generator.insertText("a<b & \"c\"");
    w.generator.insertTab();
    w.generator.insertSpace();
    w.generator.insertText("d'e>");
    w.generator.insertLineBreak();
    w.generator.insertText("caf\xC3\xA9");
    w.generator.closeSpan();
    w.generator.closeParagraph();
    // Paragraphs, lists, links and fields add nothing of their own.
    w.generator.defineParagraphStyle(props({{"librevenge:paragraph-id", 1}}));
    // This paragraph opens without a line break, so its text goes on in the line that is already
    // there. That line began under the centred paragraph and keeps its middle anchor.
    w.generator.openParagraph(props({}));
    w.generator.openUnorderedListLevel(props({}));
    w.generator.openOrderedListLevel(props({}));
    w.generator.openListElement(props({}));
    w.generator.openLink(props({{"xlink:href", "http://example.com/"}}));
    w.generator.insertField(props({{"librevenge:field-type", "text:page-number"}}));
    w.generator.insertText("f");
    w.generator.closeLink();
    w.generator.closeListElement();
    w.generator.closeOrderedListLevel();
    w.generator.closeUnorderedListLevel();
    w.generator.closeParagraph();
    // Empty text must leave neither a character nor a new line behind.
    w.generator.insertText("");
    w.generator.endTextObject();
    // The line break and the centring give the text one anchored tspan per line, its tab a blank.
    EXPECT_EQ(textOf(w), "<text x=\"0.0000\" y=\"0.0000\" xml:space=\"preserve\">"
                         "<tspan x=\"0.0000\" y=\"-14.4000\" text-anchor=\"middle\">"
                         "<tspan >a&lt;b &amp; &quot;c&quot;  d&apos;e&gt;</tspan></tspan>"
                         "<tspan x=\"0.0000\" y=\"0.0000\" text-anchor=\"middle\">"
                         "<tspan >caf\xC3\xA9</tspan>f</tspan></text>\n");
}

// The whole page is compared here because textOf expects the ending without a prefix. The table
// itself has no element of its own; its cell is written as a prefixed text element.
TEST(TextObjects, PrefixedElementNames) {
    Writer w("svg");
    w.generator.startTextObject(props({}));
    w.generator.openSpan(props({}));
    w.generator.closeSpan();
    w.generator.endTextObject();
    w.generator.startTableObject(props({}));
    w.generator.openTableCell(props({}));
    w.generator.closeTableCell();
    w.generator.endTableObject();
    EXPECT_EQ(w.finish(), "<svg:text x=\"0.0000\" y=\"0.0000\">\n<svg:tspan >\n</svg:tspan>\n</svg:text>\n"
                          "<svg:text x=\"0.0000\" y=\"0.0000\">\n</svg:text>\n" +
                              kPrefixedPageEnd);
}

namespace {

librevenge::RVNGPropertyList column(double width) {
    return props({{"style:column-width", in(width)}});
}

// A table at (1, 1) inch with columns 1 and 2 inches wide.
librevenge::RVNGPropertyList table() {
    // The column edges are running sums from the table's left: 1, 2 and 4 inches, or 72, 144 and
    // 288 points. Two columns thus have three edges, the last being the table's right side.
    return props(
        {{"svg:x", in(1)}, {"svg:y", in(1)}, {"librevenge:table-columns", children({column(1), column(2)})}});
}

// The text element of a cell without content; the coordinates are given as written, in points with
// four decimals.
std::string cell(const char* x, const char* y) {
    return std::string("<text x=\"") + x + "\" y=\"" + y + "\">\n</text>\n";
}

} // namespace

// Row tops add up the heights of the rows before them: 72, then 72 + 36 = 108, then 108 + 18 =
// 126. A minimum height counts like a fixed one. Columns outside the table are held to its edges,
// so 5 lands at 288 and -1 at 72.
TEST(Tables, CellsSitAtColumnAndRowEdges) {
    Writer w;
    auto& g = w.generator;
    g.startTableObject(table());
    g.openTableRow(props({{"style:row-height", in(0.5)}}));
    g.openTableCell(props({{"librevenge:column", 0}, {"librevenge:row", 0}}));
    g.insertText("A1");
    g.closeTableCell();
    g.openTableCell(props({})); // next column
    g.closeTableCell();
    g.openTableCell(props({{"librevenge:column", 5}})); // beyond the last edge
    g.closeTableCell();
    g.closeTableRow();
    g.openTableRow(props({{"style:min-row-height", pt(18)}}));
    g.openTableCell(props({{"librevenge:column", 0}}));
    g.closeTableCell();
    g.closeTableRow();
    g.openTableRow(props({}));
    g.openTableCell(props({{"librevenge:column", -1}})); // before the first edge: the origin
    g.closeTableCell();
    g.closeTableRow();
    g.endTableObject();
    EXPECT_EQ(textOf(w), "<text x=\"72.0000\" y=\"72.0000\">\nA1</text>\n" + cell("144.0000", "72.0000") +
                             cell("288.0000", "72.0000") + cell("72.0000", "108.0000") +
                             cell("72.0000", "126.0000"));
}

TEST(Tables, SpansCoveredCellsAndRowsMoveTheCursor) {
    Writer w;
    auto& g = w.generator;
    // The second column has no width but still takes a number, so two edges coincide: 0, 72, 72,
    // 144, 216 and 288 points. Dropping it instead would shift the columns after it by one.
    g.startTableObject(props(
        {{"librevenge:table-columns", children({column(1), props({}), column(1), column(1), column(1)})}}));
    g.openTableRow(props({{"style:row-height", in(1)}}));
    g.openTableCell(props({{"table:number-columns-spanned", 2}})); // column 0, spans to 2
    g.closeTableCell();
    // The spanning cell has already carried the cursor from 0 to 2. A covered cell without a
    // position must not step further, or the next cell would stand at 144 points and not at 72.
    g.insertCoveredTableCell(props({}));
    g.openTableCell(props({})); // column 2: a column without a width adds no width
    g.closeTableCell();
    g.closeTableRow();
    g.openTableRow(props({{"style:row-height", in(1)}}));
    g.openTableCell(props({})); // a new row keeps the column: column 3, row 1
    g.closeTableCell();
    // A row given by a cell stays in force for the cells after it, which is why the last one is
    // also at the top, in row 0.
    g.openTableCell(props({{"librevenge:row", 0}, {"table:number-columns-spanned", 0}})); // column 4, row 0
    g.closeTableCell();
    g.openTableCell(props({})); // spanning 0 columns did not advance
    g.closeTableCell();
    g.endTableObject();
    EXPECT_EQ(textOf(w), cell("0.0000", "0.0000") + cell("72.0000", "0.0000") + cell("144.0000", "72.0000") +
                             cell("216.0000", "0.0000") + cell("216.0000", "0.0000"));
}

TEST(Tables, OnlyOneTableIsOpen) {
    Writer w;
    auto& g = w.generator;
    // With no table open, cells and rows write nothing, so the text between them appears bare.
    g.openTableCell(props({}));
    g.insertText("loose");
    g.closeTableCell();
    // The height of a row outside a table must not carry over: the first cell of the next table
    // stays at its top, 72 points, not 144.
    g.openTableRow(props({{"style:row-height", in(1)}}));
    g.closeTableRow();
    g.startTableObject(table());
    // Had this replaced the open table, the cell would be at 648 points; it must neither move the
    // origin nor drop the columns.
    g.startTableObject(props({{"svg:x", in(9)}, {"svg:y", in(9)}})); // ignored
    g.openTableCell(props({}));
    g.closeTableCell();
    g.endTableObject();
    // The table was closed by the first end call, so these two closing calls have nothing to close
    // and write nothing.
    g.closeTableCell();
    g.endTableObject();
    g.startTableObject(props({{"svg:x", pt(10)}}));
    // Without columns the table has a single edge, its left side at 10 points, and column 3 is
    // held to it.
    g.openTableCell(props({{"librevenge:column", 3}}));
    g.closeTableCell();
    g.endTableObject();
    EXPECT_EQ(textOf(w), "loose" + cell("72.0000", "72.0000") + cell("10.0000", "0.0000"));
}

// Adding the largest int to itself, or stepping on from it, would be signed overflow, which is
// undefined in C++. The cursor therefore has to stay within range: past the right side the cells
// keep the last edge, 288, and below zero the first, 72. No row has a height, so each y is the
// table's top.
TEST(Tables, HugeSpansDoNotOverflow) {
    Writer w;
    auto& g = w.generator;
    g.startTableObject(table());
    g.openTableCell(props({{"librevenge:column", 2147483647}, {"table:number-columns-spanned", 2147483647}}));
    g.closeTableCell();
    g.openTableCell(props({}));
    g.closeTableCell();
    g.openTableCell(props({{"librevenge:row", 2147483647}}));
    g.closeTableCell();
    g.closeTableRow();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and its
    // negation would have a wider type. The negative span must not push the column below the range
    // either.
    g.openTableCell(props({{"librevenge:column", -2147483647 - 1}, {"table:number-columns-spanned", -5}}));
    g.closeTableCell();
    g.openTableCell(props({}));
    g.closeTableCell();
    g.endTableObject();
    EXPECT_EQ(textOf(w), cell("288.0000", "72.0000") + cell("288.0000", "72.0000") +
                             cell("288.0000", "72.0000") + cell("72.0000", "72.0000") +
                             cell("72.0000", "72.0000"));
}
