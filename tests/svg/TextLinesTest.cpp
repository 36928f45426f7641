#include "svg/TextLines.h"
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace svgtest;

namespace {

std::string contentOf(Writer& w) {
    return w.contentBeforePageEnd();
}

// One text object: a paragraph with the alignment (none when empty), one run of the size, and the lines
// with a line break between each two.
std::string textOf(const librevenge::RVNGPropertyList& object, const char* align,
                   const std::vector<const char*>& lines, double size = 20, const char* nmspace = "") {
    Writer w(nmspace);
    w.generator.startTextObject(object);
    w.generator.openParagraph(*align ? props({{"fo:text-align", align}}) : props({}));
    w.generator.openSpan(props({{"fo:font-size", pt(size)}}));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            w.generator.insertLineBreak();
        w.generator.insertText(lines[i]);
    }
    w.generator.closeSpan();
    w.generator.closeParagraph();
    w.generator.endTextObject();
    return contentOf(w);
}

std::string line(const char* x, const char* y, const char* anchor, const char* text,
                 const char* size = "20") {
    std::string out = std::string("<tspan x=\"") + x + "\" y=\"" + y + "\"";
    if (*anchor)
        out += std::string(" text-anchor=\"") + anchor + "\"";
    return out + "><tspan font-size=\"" + size + ".0000\" >" + text + "</tspan></tspan>";
}

const std::string kLinedFrame = "<text x=\"72.0000\" y=\"144.0000\" xml:space=\"preserve\">";

} // namespace

// A text of one line at the frame's left keeps the form it always had, whatever word says so.
TEST(TextLines, OneLineAtTheLeftIsCopiedAsItCame) {
    for (const char* align : {"", "left", "start", "justify", "full", "unknown"}) {
        EXPECT_EQ(
            textOf(frame({}), align, {"a  b"}),
            "<text x=\"72.0000\" y=\"144.0000\">\n<tspan font-size=\"20.0000\" >\na  b</tspan>\n</text>\n")
            << align;
    }
}

TEST(TextLines, AlignmentAnchorsEachLineInTheFrame) {
    const struct {
        const char* align;
        const char* x;
        const char* anchor;
    } cases[] = {
        {"center", "144.0000", "middle"}, {"end", "216.0000", "end"}, {"right", "216.0000", "end"},
        {"left", "72.0000", ""},          {"justify", "72.0000", ""}, {"full", "72.0000", ""},
        {"start", "72.0000", ""},
    };
    for (const auto& c : cases) {
        // One line: the frame's one baseline.
        if (*c.anchor)
            EXPECT_EQ(textOf(frame({}), c.align, {"a"}),
                      kLinedFrame + line(c.x, "144.0000", c.anchor, "a") + "</text>\n")
                << c.align;
        // Three lines of 20 points: CorelDRAW's 24-point advances scaled so that the first line's tops
        // (14 points above its baseline) meet the frame's top: 72 - 14 = 58 points for two advances.
        EXPECT_EQ(textOf(frame({}), c.align, {"a", "b", "c"}),
                  kLinedFrame + line(c.x, "86.0000", c.anchor, "a") + line(c.x, "115.0000", c.anchor, "b") +
                      line(c.x, "144.0000", c.anchor, "c") + "</text>\n")
            << c.align;
    }
}

TEST(TextLines, VerticalAlignmentPlacesTheBlock) {
    const struct {
        const char* name;
        librevenge::RVNGPropertyList object;
        const char* placement;
        const char* ys[3];
    } cases[] = {
        // The default spacing, 24 points, wherever an alignment is given.
        {"top",
         frame({{"draw:textarea-vertical-align", "top"}}),
         "x=\"72.0000\" y=\"72.0000\"",
         {"72.0000", "96.0000", "120.0000"}},
        {"middle",
         frame({{"draw:textarea-vertical-align", "middle"}}),
         "x=\"72.0000\" y=\"108.0000\"",
         {"84.0000", "108.0000", "132.0000"}},
        {"bottom",
         frame({{"draw:textarea-vertical-align", "bottom"}}),
         "x=\"72.0000\" y=\"144.0000\"",
         {"96.0000", "120.0000", "144.0000"}},
        {"no height",
         props({{"svg:x", in(1)}, {"svg:y", in(1)}}),
         "x=\"72.0000\" y=\"72.0000\"",
         {"24.0000", "48.0000", "72.0000"}},
        // Frames too short or too tall for their lines keep within 0.4 and 2.5 times the default.
        {"short frame",
         props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:height", pt(14.5)}}),
         "x=\"72.0000\" y=\"86.5000\"",
         {"67.3000", "76.9000", "86.5000"}},
        {"tall frame",
         props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"svg:height", in(10)}}),
         "x=\"72.0000\" y=\"792.0000\"",
         {"672.0000", "732.0000", "792.0000"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(c.object, "", {"a", "b", "c"}),
                  std::string("<text ") + c.placement + " xml:space=\"preserve\">" +
                      line("72.0000", c.ys[0], "", "a") + line("72.0000", c.ys[1], "", "b") +
                      line("72.0000", c.ys[2], "", "c") + "</text>\n")
            << c.name;
    }
}

TEST(TextLines, RotatedLinesTurnWithTheirFrame) {
    EXPECT_EQ(textOf(frame({{"librevenge:rotate", gen(30)}}), "center", {"a", "b"}),
              "<text x=\"72.0000\" y=\"144.0000\" transform=\"rotate(30.0000, 144.0000, 108.0000)\" "
              "xml:space=\"preserve\">" +
                  line("144.0000", "86.0000", "middle", "a") + line("144.0000", "144.0000", "middle", "b") +
                  "</text>\n");
}

// Runs go on across a line break, each line its own runs; blanks are kept as typed, without line feeds or
// tabs; a line takes its largest run's size, and a line without a size the one before it.
TEST(TextLines, RunsBlanksAndSizesOfEachLine) {
    Writer w("svg");
    auto& g = w.generator;
    g.startTextObject(props({{"svg:x", in(1)}, {"svg:y", in(1)}, {"fo:padding-right", in(1)}}));
    g.openParagraph(props({{"fo:text-align", "end"}}));
    g.openSpan(props({{"fo:font-size", pt(10)}}));
    g.insertText("  a\tb\r");
    g.insertTab();
    g.closeSpan();
    g.openSpan(props({{"fo:font-size", pt(30)}}));
    g.insertText("c");
    g.insertLineBreak();
    g.insertSpace();
    g.insertText("d");
    g.closeSpan();
    g.closeSpan(); // one close too many: ignored, the line's own tspan stays open
    g.insertLineBreak();
    g.insertText("e"); // outside any run
    g.openSpan(props({}));
    g.insertText("f"); // a run left open ends with the text
    g.endTextObject();
    EXPECT_EQ(contentOf(w), "<svg:text x=\"72.0000\" y=\"72.0000\" xml:space=\"preserve\">"
                            "<svg:tspan x=\"0.0000\" y=\"0.0000\" text-anchor=\"end\">"
                            "<svg:tspan font-size=\"10.0000\" >  a b  </svg:tspan>"
                            "<svg:tspan font-size=\"30.0000\" >c</svg:tspan></svg:tspan>"
                            "<svg:tspan x=\"0.0000\" y=\"36.0000\" text-anchor=\"end\">"
                            "<svg:tspan font-size=\"30.0000\" > d</svg:tspan></svg:tspan>"
                            "<svg:tspan x=\"0.0000\" y=\"72.0000\" text-anchor=\"end\">"
                            "e<svg:tspan >f</svg:tspan></svg:tspan></svg:text>\n");
}

// A paragraph anchors the line it opens on while that is still empty, and the lines after it.
TEST(TextLines, ParagraphsAnchorTheLinesThatStartInThem) {
    Writer w;
    auto& g = w.generator;
    g.startTextObject(frame({{"draw:textarea-vertical-align", "top"}}));
    g.openParagraph(props({{"fo:text-align", "center"}}));
    g.insertText("a");
    g.closeParagraph();
    g.openParagraph(props({{"fo:text-align", "end"}}));
    g.insertText("b");
    g.insertLineBreak();
    g.insertText("c");
    g.closeParagraph();
    g.endTextObject();
    EXPECT_EQ(contentOf(w), "<text x=\"72.0000\" y=\"72.0000\" xml:space=\"preserve\">"
                            "<tspan x=\"144.0000\" y=\"72.0000\" text-anchor=\"middle\">ab</tspan>"
                            "<tspan x=\"216.0000\" y=\"86.4000\" text-anchor=\"end\">c</tspan></text>\n");
}

// Everything outside a text object, and a text left open when its page ends, stays as it was.
TEST(TextLines, OnlyTextObjectsHaveLines) {
    Writer w;
    auto& g = w.generator;
    g.openParagraph(props({{"fo:text-align", "center"}}));
    g.insertText("a");
    g.insertLineBreak();
    g.startTableObject(props({}));
    g.openTableCell(props({}));
    g.insertText("b");
    g.insertLineBreak();
    g.insertText("c");
    g.closeTableCell();
    g.endTableObject();
    EXPECT_EQ(contentOf(w), "a\n<text x=\"0.0000\" y=\"0.0000\">\nb\nc</text>\n");

    Writer open;
    open.generator.startTextObject(frame({}));
    open.generator.insertText("a");
    open.generator.insertLineBreak();
    open.generator.endPage();
    open.generator.insertText("b");
    open.generator.endTextObject();
    EXPECT_EQ(open.finish(), "b</text>\n" + kPageEnd);
}

TEST(TextLines, HundredThousandLineBreaks) {
    Writer w;
    auto& g = w.generator;
    g.startTextObject(frame({}));
    g.openParagraph(props({{"fo:text-align", "center"}}));
    g.openSpan(props({{"fo:font-size", pt(12)}}));
    constexpr int kBreaks = 100000;
    for (int i = 0; i < kBreaks; ++i) {
        g.insertText("x");
        g.insertLineBreak();
    }
    g.closeSpan();
    g.endTextObject();
    const std::string page = contentOf(w);
    std::size_t lines = 0;
    for (std::size_t at = page.find("text-anchor"); at != std::string::npos;
         at = page.find("text-anchor", at + 1))
        ++lines;
    EXPECT_EQ(lines, kBreaks + 1u);
    // Each line costs its own tspan and its run's tags, nothing that grows with the lines before it.
    EXPECT_LT(page.size(), (kBreaks + 1u) * 140);
    EXPECT_EQ(page.substr(page.size() - 8), "</text>\n");
}

TEST(TextLines, BaselinesForMixedSizes) {
    DrawingSVG::TextFrame f;
    f.baseline = 10;
    f.vertical = DrawingSVG::TextFrame::Vertical::Bottom;
    // Each advance is the default spacing of the line it leads to.
    const std::vector<double> ys = DrawingSVG::lineBaselines(f, {12, 60, 6});
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_DOUBLE_EQ(ys[2], 10);
    EXPECT_DOUBLE_EQ(ys[1], 10 - 1.2 * 6 / 72);
    EXPECT_DOUBLE_EQ(ys[0], 10 - 1.2 * 66 / 72);
    EXPECT_EQ(DrawingSVG::lineBaselines(f, {}).size(), 0u);
    EXPECT_EQ(DrawingSVG::lineBaselines(f, {12}), std::vector<double>{10});
}
