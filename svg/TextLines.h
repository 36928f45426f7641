// The lines of one text object: where each line break starts a new line and how each line is anchored in
// the text's frame. Private to svg/.
//
// The writer copies a text as it arrives, with a line feed where a line break is; SVG shows that feed as a
// blank. While the text is open, this keeps its runs a second time, line by line; when the text ends with
// more than one line, or with a line anchored at the frame's centre or right, the writer replaces what it
// copied by a text element of one positioned tspan per line. Blanks in those lines are kept as typed
// (CorelDRAW draws every one of them), so the element says xml:space="preserve" and holds no line feed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DrawingSVG {

enum class LineAnchor { Start, Middle, End };

// A paragraph's fo:text-align: "center" at the middle, "end" and "right" at the end, everything else
// (left, start, justify, full, unknown) at the start.
LineAnchor lineAnchorOf(std::string_view textAlign);

// Where a text object sits, in inches.
struct TextFrame {
    enum class Vertical { Unset, Top, Middle, Bottom };

    double left = 0;     // where start-anchored lines begin (the frame's left plus its left padding)
    double right = 0;    // where end-anchored lines end
    double baseline = 0; // the baseline of a text of one line
    double height = 0;   // the frame's height; 0 when unknown
    Vertical vertical = Vertical::Unset;
};

// The baseline of each line, in inches, for lines of the given font sizes (points, each > 0).
//
// A text of one line keeps the frame's one baseline. Otherwise lines are CorelDRAW's default line spacing
// apart (a line's advance is kDefaultSpacing times its font size) and the block keeps the one baseline
// where the vertical alignment puts it: the last line's with no alignment or "bottom", the first line's
// with "top", the middle of the block with "middle". Without an alignment the frame is the box around the
// text's glyphs, from the tops of the first line to the last baseline: the advances are then scaled so
// that the first line's tops meet the frame's top, which gives the spacing the designer set, within
// kSpacingLimits of the default.
std::vector<double> lineBaselines(const TextFrame& frame, const std::vector<double>& fontSizes);

constexpr double kDefaultSpacing = 1.2;
// How far above its baseline the tops of a line reach, as a share of its font size.
constexpr double kLineTops = 0.7;
// The narrowest and widest spacing the frame may set, as shares of the default.
constexpr double kSpacingLimits[2] = {0.4, 2.5};
// The size of a line that names none, and no run before it did either.
constexpr double kUnsizedFont = 12;

class TextLines {
  public:
    // Starts following a text object. placement is its start tag's attributes (x, y and the rotation),
    // prefix the one before every element name, pageOffset where the copy begins in the page.
    void begin(const TextFrame& frame, std::string placement, std::string prefix, std::size_t pageOffset);
    void clear();
    bool active() const { return m_active; }
    std::size_t pageOffset() const { return m_pageOffset; }

    // A paragraph's alignment: the anchor of the current line while it is still empty, and of every line
    // that starts after it.
    void setAnchor(LineAnchor anchor);
    // tag is the run's whole start tag, prefix included; fontSize its size in points, or 0 when it names
    // none.
    void openRun(std::string_view tag, double fontSize);
    void closeRun();
    // Text already escaped for XML.
    void appendText(std::string_view escaped);
    void appendBlank();
    void lineBreak();

    // Whether the text needs the lines form: more than one line, or a line not at the start.
    bool needsLines() const;
    // The text element in the lines form.
    void write(std::string& out) const;

  private:
    struct Line {
        std::size_t begin = 0; // where its content starts in m_body
        LineAnchor anchor = LineAnchor::Start;
        double fontSize = 0; // the largest size among its runs; 0 while none named one
    };
    struct Run {
        std::string tag;
        double fontSize = 0;
    };

    void sizeLine(double fontSize);
    void closeTag();

    bool m_active = false;
    TextFrame m_frame;
    std::string m_placement;
    std::string m_prefix;
    std::size_t m_pageOffset = 0;
    LineAnchor m_anchor = LineAnchor::Start;
    std::vector<Line> m_lines;
    std::vector<Run> m_openRuns;
    std::string m_body; // every line's runs, closed at the line's end and opened again after it
};

} // namespace DrawingSVG
