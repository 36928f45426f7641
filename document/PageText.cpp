/*
 * Turns converted XHTML into text objects with estimated positions, in one forward pass of
 * libxml2's streaming reader. PageText::read follows the depth of the open svg and text elements
 * and feeds spans and character data to one ObjectReader per text element. That reader collects
 * characters into an open line, turns it into a TextLine when something ends it, and hands the
 * object over in finish. When a page's svg closes, its objects are sorted into reading order. The
 * byte budget and the truncated flag belong to read and are shared by reference with the object
 * readers, so they hold across pages. No font is measured: widths, boxes and hit places all rest
 * on one average advance per character.
 */
#include "document/PageText.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

namespace pictavo::document {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr double kDefaultFontSize = 12;
// Where a line lies about its baseline, and the advance between lines that a line feed starts, in
// font sizes.
constexpr double kAscent = 0.8;
constexpr double kDescent = 0.2;
constexpr double kLineAdvance = 1.2;
// The average advance of a character, in font sizes: the width a line is taken to have.
constexpr double kAverageAdvance = 0.6;

enum class Anchor { Start, Middle, End };

struct ReaderFree {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

// Owns an attribute value that libxml2 allocated for the caller; null means the attribute is
// absent. What view returns is valid only while this object lives.
struct XmlString {
    xmlChar* value;
    ~XmlString() { xmlFree(value); }
    std::string_view view() const {
        return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
    }
    explicit operator bool() const { return value != nullptr; }
};

// For strings the reader itself owns: the view must be used before the next xmlTextReaderRead,
// which may release them.
std::string_view view(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::string_view trimmed(std::string_view text) {
    // Commas count as blanks here, so repeated leadingNumber calls walk through "90, 10 20" as
    // well as "90 10 20".
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == ',' ||
                             text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

// A number at the start of text, its unit scaled by fontSize for em; nothing when there is none.
std::optional<double> leadingNumber(std::string_view& text, double fontSize = kDefaultFontSize) {
    text = trimmed(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    // Consumes the number and its unit, so that the caller can ask for the next one. "1.5em" at
    // font size 10 gives 15; a unit other than em and px stays in text, and the number counts as
    // it stands.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.starts_with("em")) {
        value *= fontSize;
        text.remove_prefix(2);
    } else if (text.starts_with("px")) {
        text.remove_prefix(2);
    }
    return value;
}

std::optional<double> attributeNumber(xmlTextReader* reader, const char* name, double fontSize) {
    const XmlString value{xmlTextReaderGetAttribute(reader, BAD_CAST name)};
    if (!value)
        return std::nullopt;
    std::string_view text = value.view();
    // A list of positions places each character; the first one places the line.
    return leadingNumber(text, fontSize);
}

// rotate(angle, cx, cy) in a transform attribute.
bool parseRotation(std::string_view transform, double& angle, PagePoint& centre) {
    const std::size_t at = transform.find("rotate(");
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = transform.substr(at + 7);
    const auto a = leadingNumber(rest);
    if (!a)
        return false;
    angle = *a;
    const auto x = leadingNumber(rest);
    const auto y = x ? leadingNumber(rest) : std::nullopt;
    // The centre needs both coordinates: "rotate(90 10 20)" turns about (10, 20), while
    // "rotate(90)" or a lone x turns about the origin.
    centre = {x && y ? *x : 0, x && y ? *y : 0};
    return true;
}

// An absent attribute inherits, but a present one with any value other than middle and end means
// Start, whatever the outer element says.
Anchor anchorOf(xmlTextReader* reader, Anchor inherited) {
    const XmlString value{xmlTextReaderGetAttribute(reader, BAD_CAST "text-anchor")};
    if (!value)
        return inherited;
    if (value.view() == "middle")
        return Anchor::Middle;
    if (value.view() == "end")
        return Anchor::End;
    return Anchor::Start;
}

std::size_t codePoints(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such
    // as é counts once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Blanks as the view shows them: tabs are blanks, runs of blanks one, none at either end.
std::string collapsed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Starting as if after a blank drops leading blanks. As a run adds one blank at most, removing
    // a single one at the end is enough: " a \t b " becomes "a b".
    bool blank = true;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!blank)
                out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// With y growing downwards a positive angle turns clockwise: (10, 0) turned by 90 degrees about
// the origin becomes (0, 10). Passing the negated angle undoes the turn, which placeOnLine relies
// on.
PagePoint turned(PagePoint p, double degrees, PagePoint centre) {
    if (degrees == 0)
        return p;
    const double r = degrees * M_PI / 180;
    const double c = std::cos(r), s = std::sin(r);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

// A line being read, with what places it.
struct OpenLine {
    std::string text;
    PagePoint anchor;
    Anchor alignment = Anchor::Start;
    double fontSize = 0; // the largest of its characters'; 0 until a character comes
};

// One text object being read.
class ObjectReader {
  public:
    ObjectReader(xmlTextReader* reader, std::size_t& bytesLeft, bool& truncated)
        : m_bytesLeft(bytesLeft), m_truncated(truncated) {
        const double fontSize =
            attributeNumber(reader, "font-size", kDefaultFontSize).value_or(kDefaultFontSize);
        // This bottom style is the text element's own and is never popped, so m_styles.back() is
        // valid for the reader's whole life.
        m_styles.push_back({fontSize > 0 ? fontSize : kDefaultFontSize, anchorOf(reader, Anchor::Start)});
        m_line.anchor = {attributeNumber(reader, "x", fontSize).value_or(0),
                         attributeNumber(reader, "y", fontSize).value_or(0)};
        m_line.alignment = m_styles.back().anchor;
        m_lineX = m_line.anchor.x;
        if (const XmlString transform{xmlTextReaderGetAttribute(reader, BAD_CAST "transform")})
            parseRotation(transform.view(), m_object.rotation, m_object.centre);
    }

    void startSpan(xmlTextReader* reader, bool empty) {
        const Style& outer = m_styles.back();
        // An em size is relative to the enclosing style, whereas the positions below are scaled by
        // the span's own size.
        const double size = attributeNumber(reader, "font-size", outer.fontSize).value_or(outer.fontSize);
        const Style style{size > 0 ? size : outer.fontSize, anchorOf(reader, outer.anchor)};
        const auto x = attributeNumber(reader, "x", style.fontSize);
        const auto y = attributeNumber(reader, "y", style.fontSize);
        const auto dy = attributeNumber(reader, "dy", style.fontSize);
        // A span without x, y or dy changes only the style; its characters carry on the current
        // line.
        if (x || y || dy) {
            // A line of its own: the one before it ends, unless nothing was set on it yet.
            const PagePoint previous = m_line.anchor;
            // Must run before the anchor and alignment are replaced, since endLine places the
            // finished line by them. The first placed span after bare markup ends nothing; once a
            // span has been seen, even an empty line is ended, which keeps blank lines between
            // lines of text.
            if (!m_line.text.empty() || !m_object.lines.empty() || m_started)
                endLine(previous.y);
            // A missing x returns to the last line start, a missing y stays on the previous
            // baseline, and dy is added to either. With the previous baseline at 100, dy="1.2em"
            // at font size 10 gives 112.
            m_line.anchor = {x.value_or(m_lineX), y.value_or(previous.y) + dy.value_or(0)};
            m_line.alignment = style.anchor;
            if (x)
                m_lineX = *x;
        }
        m_started = true;
        // The reader reports no end for an empty element, so a style pushed for one would never be
        // popped and would leak into the text after it.
        if (!empty)
            m_styles.push_back(style);
    }

    void endSpan() {
        if (m_styles.size() > 1)
            m_styles.pop_back();
    }

    // A text node. The page writer starts a line after every tag it writes: that first line feed is its
    // layout, not the drawing's.
    void characters(std::string_view text) {
        if (text.starts_with('\n'))
            text.remove_prefix(1);
        for (;;) {
            const std::size_t feed = text.find('\n');
            append(text.substr(0, feed));
            if (feed == std::string_view::npos)
                return;
            text.remove_prefix(feed + 1);
            // A line feed: the next line under this one, at the same start.
            const double size = m_line.fontSize > 0 ? m_line.fontSize : m_styles.back().fontSize;
            // Worked out before endLine, which resets the line's font size to 0. A line of size 10
            // on baseline 50 puts the next one on 62.
            const double y = m_line.anchor.y + kLineAdvance * size;
            endLine(m_line.anchor.y);
            m_line.anchor = {m_lineX, y};
            m_line.alignment = m_styles.back().anchor;
        }
    }

    // The object once its element ends; no line when it holds no text.
    TextObject finish() {
        // The last line has nothing after it to end it, so it is ended here. Empty lines are then
        // dropped at both ends of the object, while those between lines of text stay.
        endLine(m_line.anchor.y);
        while (!m_object.lines.empty() && m_object.lines.back().text.empty())
            m_object.lines.pop_back();
        const auto first = std::find_if(m_object.lines.begin(), m_object.lines.end(),
                                        [](const TextLine& line) { return !line.text.empty(); });
        m_object.lines.erase(m_object.lines.begin(), first);
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (std::size_t i = 0; i < m_object.lines.size(); ++i) {
            // lineBox includes the object's turn, so the bounds are the upright box around the
            // turned lines.
            const Rect box = m_object.lineBox(i).bounds();
            left = std::min(left, box.x);
            top = std::min(top, box.y);
            right = std::max(right, box.x + box.width);
            bottom = std::max(bottom, box.y + box.height);
        }
        if (!m_object.lines.empty())
            m_object.bounds = {left, top, right - left, bottom - top};
        // The object is moved out, so this reader is spent; read resets it straight after.
        return std::move(m_object);
    }

  private:
    struct Style {
        double fontSize;
        Anchor anchor;
    };

    void append(std::string_view text) {
        if (text.empty())
            return;
        // The budget counts raw bytes before blanks are collapsed, and covers the text of all
        // pages together.
        if (text.size() > m_bytesLeft) {
            m_truncated = true;
            text = text.substr(0, m_bytesLeft);
            // Never half a character.
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80))
                text.remove_suffix(1);
        }
        m_bytesLeft -= text.size();
        m_line.text.append(text);
        // The largest size on the line sets its height and width, and also the distance to a line
        // begun by a line feed.
        m_line.fontSize = std::max(m_line.fontSize, m_styles.back().fontSize);
    }

    void endLine(double baselineY) {
        // Past the limit lines are dropped, but only one that would have shown some text marks the
        // result as truncated.
        if (m_object.lines.size() >= PageText::kMaxLinesPerObject) {
            m_truncated = m_truncated || !collapsed(m_line.text).empty();
            m_line.text.clear();
            return;
        }
        TextLine line;
        line.text = collapsed(m_line.text);
        line.fontSize = m_line.fontSize > 0 ? m_line.fontSize : m_styles.back().fontSize;
        // Ten characters at size 12 are taken to be 72 wide. Centred on an anchor at x 100, such a
        // line starts at 64; right-aligned, at 28.
        line.width = static_cast<double>(codePoints(line.text)) * kAverageAdvance * line.fontSize;
        line.baseline = {m_line.anchor.x, baselineY};
        if (m_line.alignment == Anchor::Middle)
            line.baseline.x -= line.width / 2;
        else if (m_line.alignment == Anchor::End)
            line.baseline.x -= line.width;
        m_object.lines.push_back(std::move(line));
        m_line.text.clear();
        m_line.fontSize = 0;
    }

    // Refers to the count held by read, which therefore has to outlive this reader.
    std::size_t& m_bytesLeft;
    bool& m_truncated;
    // One entry for the text element, plus one for each open span that is not empty.
    std::vector<Style> m_styles;
    OpenLine m_line;
    // The x that line feeds and spans without an x return to; only an explicit x changes it.
    double m_lineX = 0;
    bool m_started = false; // a span has placed a line already
    TextObject m_object;
};

bool isSvg(xmlTextReader* reader, const char* name) {
    // Compares namespace and local name, so the prefix the document chose for SVG does not matter.
    return view(xmlTextReaderConstNamespaceUri(reader)) == kSvgNamespace &&
           view(xmlTextReaderConstLocalName(reader)) == name;
}

} // namespace

Rect TextQuad::bounds() const {
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const PagePoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

TextQuad TextObject::characterBox(std::size_t line, std::size_t from, std::size_t to) const {
    if (line >= lines.size())
        return {};
    const TextLine& l = lines[line];
    const std::size_t count = codePoints(l.text);
    const double advance = count > 0 ? l.width / static_cast<double>(count) : 0;
    // from is limited first, so that the bounds given to clamp are in order; a reversed range
    // becomes an empty one at from. With five characters in a width of 36, [1, 3) spans 7.2 to
    // 21.6 from the line's start.
    from = std::min(from, count);
    to = std::clamp(to, from, count);
    const double left = l.baseline.x + advance * static_cast<double>(from);
    const double right = l.baseline.x + advance * static_cast<double>(to);
    // At size 12 on baseline 100 the box runs from 90.4 to 102.4.
    const double top = l.baseline.y - kAscent * l.fontSize, bottom = l.baseline.y + kDescent * l.fontSize;
    return {{turned({left, top}, rotation, centre), turned({right, top}, rotation, centre),
             turned({right, bottom}, rotation, centre), turned({left, bottom}, rotation, centre)}};
}

TextQuad TextObject::lineBox(std::size_t line) const {
    // characterBox cuts the upper end down to the line's character count.
    return characterBox(line, 0, SIZE_MAX);
}

TextObject::LinePlace TextObject::placeOnLine(std::size_t line, PagePoint point) const {
    // The default place is infinitely far away, so onLine is false for it and a nearest-line
    // search never prefers it.
    if (line >= lines.size() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return {};
    const TextLine& l = lines[line];
    // Turned back with the object, the line's box is upright again.
    const PagePoint p = turned(point, -rotation, centre);
    const double left = l.baseline.x, right = left + l.width;
    const double top = l.baseline.y - kAscent * l.fontSize, bottom = l.baseline.y + kDescent * l.fontSize;
    // At most one of the outer terms is positive; the 0.0 wins when the point lies between the two
    // ends.
    const double dx = std::max({left - p.x, 0.0, p.x - right});
    const double dy = std::max({top - p.y, 0.0, p.y - bottom});
    const std::size_t count = codePoints(l.text);
    std::size_t character = 0;
    if (count > 0 && l.width > 0) {
        // Rounds to the nearest gap between characters: with an advance of 7.2, a point 10 past
        // the start gives 1 and one 11 past it gives 2.
        const double at = std::round((p.x - left) / (l.width / static_cast<double>(count)));
        // Compared as a double before the cast, because converting a negative or too large value
        // to size_t is undefined.
        character = at <= 0 ? 0 : at >= static_cast<double>(count) ? count : static_cast<std::size_t>(at);
    }
    return {dx, dy, character};
}

std::string PageTextContent::plainText() const {
    std::string text;
    for (const TextObject& object : objects)
        for (const TextLine& line : object.lines) {
            text += line.text;
            text += '\n';
        }
    return text;
}

std::string PageText::plainText() const {
    std::string text;
    for (const PageTextContent& page : m_pages) {
        text += page.plainText();
        // Written for pages without text too, so the number of form feeds equals the number of
        // pages.
        text += '\f';
    }
    return text;
}

void PageText::sortIntoReadingOrder(std::vector<TextObject>& objects) {
    const auto firstSize = [](const TextObject& o) {
        return o.lines.empty() ? kDefaultFontSize : o.lines[0].fontSize;
    };
    // Two passes, since a tolerance inside one comparison would not be a consistent order: a may
    // be level with b and b with c, but not a with c.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const TextObject& a, const TextObject& b) { return a.bounds.y < b.bounds.y; });
    for (std::size_t start = 0; start < objects.size();) {
        const double top = objects[start].bounds.y;
        std::size_t end = start + 1;
        // Each top is measured against the first object of the row, not its neighbour, so a slowly
        // falling series cannot grow into one row. At size 12 the tolerance is 6: tops 100 and 105
        // share a row, 110 starts the next.
        while (end < objects.size() && objects[end].bounds.y - top <=
                                           0.5 * std::min(firstSize(objects[start]), firstSize(objects[end])))
            ++end;
        std::stable_sort(objects.begin() + static_cast<std::ptrdiff_t>(start),
                         objects.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const TextObject& a, const TextObject& b) { return a.bounds.x < b.bounds.x; });
        start = end;
    }
}

bool PageText::read(std::string_view xhtml, std::string& error) {
    m_pages.clear();
    m_truncated = false;
    // xmlReaderForMemory takes the length as an int, so this check has to come before the cast
    // below.
    if (xhtml.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the document text is too large to read";
        return false;
    }
    // Quiet, no network, no entities substituted; libxml2 refuses elements nested deeper than its limit.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(xhtml.data(), static_cast<int>(xhtml.size()), nullptr, "UTF-8", options));
    if (!reader) {
        error = "out of memory while reading the document text";
        return false;
    }
    xmlTextReader* r = reader.get();
    std::size_t bytesLeft = kMaxBytes;
    std::size_t objectCount = 0;
    // Depths of the open page and text elements, -1 while none is open. An end tag has the depth
    // of its start tag, which is how the matching one is recognised.
    int pageDepth = -1, textDepth = -1;
    std::optional<ObjectReader> object;
    std::vector<TextObject> objects;
    int status = 0;
    // 1 means a node was read, 0 the end of the document, and a negative value an error.
    while ((status = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        const int depth = xmlTextReaderDepth(r);
        if (type == XML_READER_TYPE_ELEMENT) {
            const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
            if (pageDepth < 0) {
                if (isSvg(r, "svg")) {
                    m_pages.emplace_back();
                    // An empty svg still counts as a page, but no end tag will come to close it.
                    // An svg inside an open page starts no page of its own.
                    pageDepth = empty ? -1 : depth;
                }
            } else if (textDepth < 0) {
                if (isSvg(r, "text") && !empty) {
                    // When the limit is reached textDepth stays -1 and no object exists, so the
                    // spans and characters of the refused element are skipped as well.
                    if (objectCount < kMaxObjects) {
                        object.emplace(r, bytesLeft, m_truncated);
                        textDepth = depth;
                    } else {
                        m_truncated = true;
                    }
                }
            } else if (object && isSvg(r, "tspan")) {
                object->startSpan(r, empty);
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (textDepth >= 0 && depth == textDepth) {
                TextObject done = object->finish();
                object.reset();
                textDepth = -1;
                // Objects without visible text are neither kept nor counted towards kMaxObjects.
                if (!done.lines.empty()) {
                    objects.push_back(std::move(done));
                    ++objectCount;
                }
            } else if (textDepth >= 0 && isSvg(r, "tspan")) {
                object->endSpan();
            } else if (pageDepth >= 0 && depth == pageDepth) {
                sortIntoReadingOrder(objects);
                m_pages.back().objects = std::move(objects);
                // A moved-from vector has no promised content, so it is cleared before the next
                // page fills it.
                objects.clear();
                pageDepth = -1;
            }
        } else if (object &&
                   (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                    type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)) {
            object->characters(view(xmlTextReaderConstValue(r)));
        }
    }
    if (status != 0) {
        // An error may come after pages were already read; they are dropped so that a failed read
        // leaves no partial result.
        m_pages.clear();
        error = "the document text is not well-formed XML";
        return false;
    }
    return true;
}

} // namespace pictavo::document
