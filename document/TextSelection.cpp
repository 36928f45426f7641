#include "document/TextSelection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pictavo::document {

namespace {

std::size_t codePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The byte where code point index of UTF-8 text starts (the text's size past its last).
std::size_t byteOf(const std::string& text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == index)
            return at;
    return text.size();
}

// How far a point lies from a rectangle (0 inside).
double distanceTo(const Rect& rect, PagePoint p) {
    const double dx = std::max({rect.x - p.x, 0.0, p.x - (rect.x + rect.width)});
    const double dy = std::max({rect.y - p.y, 0.0, p.y - (rect.y + rect.height)});
    return std::hypot(dx, dy);
}

} // namespace

TextSelection::TextSelection(TextPosition anchor, TextPosition focus)
    : m_from(std::min(anchor, focus)), m_to(std::max(anchor, focus)) {}

TextSelection TextSelection::between(const PageText& text, std::size_t pageA, PagePoint a, std::size_t pageB,
                                     PagePoint b) {
    // Which end starts the selection, as the points lie: by page, then down the page, then across.
    const bool aFirst = pageA != pageB ? pageA < pageB : a.y != b.y ? a.y < b.y : a.x <= b.x;
    return {boundary(text, pageA, a, aFirst), boundary(text, pageB, b, !aFirst)};
}

TextPosition TextSelection::boundary(const PageText& text, std::size_t page, PagePoint point, bool start) {
    if (page >= text.pageCount() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return {page, 0, 0, 0};
    const auto& objects = text.pages()[page].objects;
    for (const TextObject& object : objects)
        if (distanceTo(object.bounds, point) == 0)
            return positionAt(text, page, point);
    // In the blank: the lines as they lie on the page (a turned line by the box around it).
    std::optional<TextPosition> found;
    for (std::size_t o = 0; o < objects.size(); ++o)
        for (std::size_t l = 0; l < objects[o].lines.size(); ++l) {
            const TextLine& line = objects[o].lines[l];
            if (line.text.empty())
                continue;
            const Rect box = objects[o].lineBox(l).bounds();
            const bool beside = box.y <= point.y && point.y <= box.y + box.height;
            const std::size_t count = codePoints(line.text);
            if (start && box.y + box.height > point.y)
                return {page, o, l, beside ? objects[o].placeOnLine(l, point).character : 0};
            if (!start && box.y < point.y)
                found = TextPosition{page, o, l, beside ? objects[o].placeOnLine(l, point).character : count};
        }
    if (found)
        return *found;
    // Below the page's last line the selection starts on the next page; above its first it ends here.
    return start ? TextPosition{page + 1, 0, 0, 0} : TextPosition{page, 0, 0, 0};
}

TextPosition TextSelection::positionAt(const PageText& text, std::size_t page, PagePoint point) {
    TextPosition best{page, 0, 0, 0};
    if (page >= text.pageCount() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return best;
    // The nearest object first, then its line nearest across (a point below a paragraph ends on its last
    // line, however short), then nearest along; objects as near (one inside the other) by their lines.
    struct Key {
        double object, across, along;
        auto operator<=>(const Key&) const = default;
    };
    Key bestKey{INFINITY, INFINITY, INFINITY};
    const auto& objects = text.pages()[page].objects;
    for (std::size_t o = 0; o < objects.size(); ++o) {
        const double distance = distanceTo(objects[o].bounds, point);
        if (distance > bestKey.object)
            continue;
        for (std::size_t l = 0; l < objects[o].lines.size(); ++l) {
            if (objects[o].lines[l].text.empty())
                continue;
            const TextObject::LinePlace place = objects[o].placeOnLine(l, point);
            const Key key{distance, place.across, place.along};
            if (key < bestKey) {
                bestKey = key;
                best = {page, o, l, place.character};
            }
        }
    }
    return best;
}

bool TextSelection::isOnText(const PageText& text, std::size_t page, PagePoint point) {
    if (page >= text.pageCount())
        return false;
    for (const TextObject& object : text.pages()[page].objects) {
        if (distanceTo(object.bounds, point) > 0)
            continue;
        for (std::size_t l = 0; l < object.lines.size(); ++l)
            if (!object.lines[l].text.empty() && object.placeOnLine(l, point).onLine())
                return true;
    }
    return false;
}

template <typename Visit> void TextSelection::forEachLine(const PageText& text, Visit&& visit) const {
    const std::size_t lastPage = std::min(m_to.page, text.pageCount() == 0 ? 0 : text.pageCount() - 1);
    for (std::size_t p = m_from.page; p < text.pageCount() && p <= lastPage; ++p) {
        const auto& objects = text.pages()[p].objects;
        const bool firstPage = p == m_from.page, endPage = p == m_to.page;
        for (std::size_t o = firstPage ? m_from.object : 0; o < objects.size(); ++o) {
            if (endPage && o > m_to.object)
                return;
            const auto& lines = objects[o].lines;
            const bool firstObject = firstPage && o == m_from.object, endObject = endPage && o == m_to.object;
            for (std::size_t l = firstObject ? m_from.line : 0; l < lines.size(); ++l) {
                if (endObject && l > m_to.line)
                    return;
                const std::size_t count = codePoints(lines[l].text);
                const std::size_t from =
                    firstObject && l == m_from.line ? std::min(m_from.character, count) : 0;
                const std::size_t to =
                    endObject && l == m_to.line ? std::clamp(m_to.character, from, count) : count;
                if (!visit(TextMatch{p, o, l, from, to}, count))
                    return;
            }
        }
    }
}

std::vector<TextMatch> TextSelection::pieces(const PageText& text, std::size_t limit) const {
    std::vector<TextMatch> pieces;
    if (empty() || limit == 0)
        return pieces;
    forEachLine(text, [&](const TextMatch& piece, std::size_t) {
        if (piece.from < piece.to)
            pieces.push_back(piece);
        return pieces.size() < limit;
    });
    return pieces;
}

std::string TextSelection::text(const PageText& text) const {
    std::string out;
    if (empty())
        return out;
    bool first = true;
    forEachLine(text, [&](const TextMatch& piece, std::size_t count) {
        const TextPosition start{piece.page, piece.object, piece.line, 0};
        const TextPosition end{piece.page, piece.object, piece.line, count};
        // A start after a line's end, or an end before a line's start, takes nothing of that line:
        // neither its text nor its line break.
        const bool untouched = piece.from == piece.to && count > 0 &&
                               ((start < m_from && piece.from == count) || (m_to < end && piece.to == 0));
        if (untouched)
            return true;
        if (!first)
            out += '\n';
        first = false;
        const std::string& line = text.pages()[piece.page].objects[piece.object].lines[piece.line].text;
        const std::size_t a = byteOf(line, piece.from), b = byteOf(line, piece.to);
        out.append(line, a, b - a);
        return true;
    });
    return out;
}

} // namespace pictavo::document
