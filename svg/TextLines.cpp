/*
 * Collects the runs of one text object in a single body string, remembering where each line
 * starts, and writes them as one positioned tspan per line. A text goes through begin, then the
 * run, text and break calls, then write, which changes nothing in the object. The runs open at a
 * break are closed and opened again, so each line's markup nests by itself. Baselines are worked
 * out only in write, since they depend on the largest font size of every line.
 */
#include "svg/TextLines.h"

#include "svg/SVGFormat.h"

#include <algorithm>
#include <cmath>

namespace DrawingSVG {

LineAnchor lineAnchorOf(std::string_view textAlign) {
    if (textAlign == "center")
        return LineAnchor::Middle;
    if (textAlign == "end" || textAlign == "right")
        return LineAnchor::End;
    return LineAnchor::Start;
}

std::vector<double> lineBaselines(const TextFrame& frame, const std::vector<double>& fontSizes) {
    const std::size_t count = fontSizes.size();
    std::vector<double> baselines(count, frame.baseline);
    if (count < 2)
        return baselines;

    // advances[i]: from line i to line i + 1, in inches, at the default spacing.
    std::vector<double> advances(count - 1);
    double block = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // The advance takes the size of the lower line: a 12 point line sits 1.2 * 12 / 72 = 0.2
        // inch below the one before it.
        advances[i] = kDefaultSpacing * fontSizes[i + 1] / 72;
        block += advances[i];
    }
    if (frame.vertical == TextFrame::Vertical::Unset && frame.height > 0 && block > 0) {
        // With a height of 0.5 and two lines of 12 points, 0.5 - 0.117 = 0.383 is wanted against a
        // block of 0.2, a scale of about 1.92.
        const double wanted = frame.height - kLineTops * fontSizes[0] / 72;
        const double scale = std::clamp(wanted / block, kSpacingLimits[0], kSpacingLimits[1]);
        if (std::isfinite(scale)) {
            for (double& advance : advances)
                advance *= scale;
            block *= scale;
        }
    }

    double first = frame.baseline - block; // the block ends on the frame's baseline
    if (frame.vertical == TextFrame::Vertical::Top)
        first = frame.baseline;
    else if (frame.vertical == TextFrame::Vertical::Middle)
        first = frame.baseline - block / 2;
    double y = first;
    for (std::size_t i = 0; i < count; ++i) {
        baselines[i] = y;
        if (i + 1 < count)
            y += advances[i];
    }
    return baselines;
}

void TextLines::begin(const TextFrame& frame, std::string placement, std::string prefix,
                      std::size_t pageOffset) {
    clear();
    m_active = true;
    m_prefix = std::move(prefix);
    m_frame = frame;
    m_placement = std::move(placement);
    m_pageOffset = pageOffset;
    // The first line exists from the start, because sizeLine works on the last line without
    // checking that there is one.
    m_lines.push_back(Line{});
}

void TextLines::clear() {
    m_active = false;
    m_frame = TextFrame{};
    m_placement.clear();
    m_prefix.clear();
    m_pageOffset = 0;
    m_anchor = LineAnchor::Start;
    m_lines.clear();
    m_openRuns.clear();
    m_body.clear();
}

void TextLines::setAnchor(LineAnchor anchor) {
    m_anchor = anchor;
    // A line is empty while nothing was added to the body since it began. Run tags count as
    // content, including those a break has just opened again.
    if (!m_lines.empty() && m_lines.back().begin == m_body.size())
        m_lines.back().anchor = anchor;
}

void TextLines::sizeLine(double fontSize) {
    if (fontSize > 0 && std::isfinite(fontSize))
        m_lines.back().fontSize = std::max(m_lines.back().fontSize, fontSize);
}

void TextLines::openRun(std::string_view tag, double fontSize) {
    m_body += tag;
    // The whole tag is kept so that lineBreak can repeat it on the next line.
    m_openRuns.push_back(Run{std::string(tag), fontSize});
    sizeLine(fontSize);
}

void TextLines::closeRun() {
    // A close without an open run would end the line's own tspan.
    if (m_openRuns.empty())
        return;
    m_openRuns.pop_back();
    closeTag();
}

void TextLines::closeTag() {
    m_body += "</";
    m_body += m_prefix;
    m_body += "tspan>";
}

void TextLines::appendText(std::string_view escaped) {
    // A kept line feed or tab would show as a break or a tab stop in some viewers and as a blank in others.
    for (const char c : escaped)
        m_body += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
}

void TextLines::appendBlank() {
    m_body += ' ';
}

void TextLines::lineBreak() {
    // The closing tags go in before the new line's start is recorded, so they belong to the line
    // that ends, and the reopened tags to the one that begins.
    for (std::size_t i = 0; i < m_openRuns.size(); ++i)
        closeTag();
    m_lines.push_back(Line{m_body.size(), m_anchor, 0});
    for (const Run& run : m_openRuns) {
        m_body += run.tag;
        // The new line starts at size 0 and takes its size from the runs carried over, even if no
        // further run opens on it.
        sizeLine(run.fontSize);
    }
}

bool TextLines::needsLines() const {
    return m_lines.size() > 1 || std::any_of(m_lines.begin(), m_lines.end(), [](const Line& line) {
               return line.anchor != LineAnchor::Start;
           });
}

void TextLines::write(std::string& out) const {
    const std::string& prefix = m_prefix;
    // A line that names no size takes the one before it, the first such line the first size named.
    std::vector<double> sizes;
    sizes.reserve(m_lines.size());
    double size = kUnsizedFont;
    // Sizes of 0, 18, 0, 12 become 18, 18, 18, 12.
    const auto named =
        std::find_if(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.fontSize > 0; });
    if (named != m_lines.end())
        size = named->fontSize;
    for (const Line& line : m_lines) {
        if (line.fontSize > 0)
            size = line.fontSize;
        sizes.push_back(size);
    }
    const std::vector<double> baselines = lineBaselines(m_frame, sizes);

    out += '<';
    out += prefix;
    out += "text ";
    out += m_placement;
    out += " xml:space=\"preserve\">";
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        // With left 1 and right 3, a middle line gets x = 2 inches, written as 144.0000.
        double x = m_frame.left;
        if (line.anchor == LineAnchor::Middle)
            x = (m_frame.left + m_frame.right) / 2;
        else if (line.anchor == LineAnchor::End)
            x = m_frame.right;
        out += '<';
        out += prefix;
        out += "tspan x=\"";
        appendNumber(out, 72 * x);
        out += "\" y=\"";
        appendNumber(out, 72 * baselines[i]);
        out += '"';
        if (line.anchor == LineAnchor::Middle)
            out += " text-anchor=\"middle\"";
        else if (line.anchor == LineAnchor::End)
            out += " text-anchor=\"end\"";
        out += '>';
        const std::size_t end = i + 1 < m_lines.size() ? m_lines[i + 1].begin : m_body.size();
        out.append(m_body, line.begin, end - line.begin);
        // Only the last line can have runs without closing tags in the body, as lineBreak closed
        // those of the earlier lines.
        if (i + 1 == m_lines.size())
            for (std::size_t r = 0; r < m_openRuns.size(); ++r) {
                out += "</";
                out += prefix;
                out += "tspan>";
            }
        out += "</";
        out += prefix;
        out += "tspan>";
    }
    out += "</";
    out += prefix;
    out += "text>\n";
}

} // namespace DrawingSVG
