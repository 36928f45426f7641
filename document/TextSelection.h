// Text chosen by dragging over a drawing, as document viewers select it: from the place between two
// characters nearest the press to the one nearest the release, everything between them in reading order
// (the rest of the first line, every line of the objects and pages between, the start of the last line).
// Toolkit-free; the viewer turns its pointer into page points and shows the pieces as it shows matches.
#pragma once

#include "document/PageText.h"
#include "document/TextSearch.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pictavo::document {

// A place between two characters: before character `character` of a line (its count: after the last).
// Ordered as a person reads: by page, then object in reading order, then line, then character. A page
// without text has one place, {page, 0, 0, 0}: its start.
struct TextPosition {
    std::size_t page = 0;
    std::size_t object = 0;
    std::size_t line = 0;
    std::size_t character = 0;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class TextSelection {
  public:
    TextSelection() = default;
    // Between two places, in either order (where the drag started and where it is now).
    TextSelection(TextPosition anchor, TextPosition focus);

    // The selection a drag from point a of page pageA to point b of page pageB makes (page units). A point
    // inside a text object's bounds takes the place nearest it there (positionAt); one in the blank
    // around the text takes, as the selection's start, the first line in reading order not above it and
    // as its end the last one not below it: beside such a line, the end of the line nearest it.
    static TextSelection between(const PageText& text, std::size_t pageA, PagePoint a, std::size_t pageB,
                                 PagePoint b);
    // The place nearest a point of a page: in the text object nearest it, on the line nearest above or
    // below it (the first in reading order of those as near), between the two characters nearest along
    // it. A page without text, or past the last, gives its start.
    static TextPosition positionAt(const PageText& text, std::size_t page, PagePoint point);
    // Whether the point lies on a line of the page (where the pointer shows it can select).
    static bool isOnText(const PageText& text, std::size_t page, PagePoint point);

    const TextPosition& from() const { return m_from; }
    const TextPosition& to() const { return m_to; }
    bool empty() const { return m_from == m_to; }

    // The selected part of every line it touches, in reading order, at most limit of them; lines of
    // which nothing is selected (a start after a line's last character, an end before its first) are
    // left out, and so are lines without text.
    std::vector<TextMatch> pieces(const PageText& text, std::size_t limit = SIZE_MAX) const;
    // The selected text, UTF-8: each line's part on a line of its own, lines of the drawing without
    // text kept as empty lines, no line feed after the last.
    std::string text(const PageText& text) const;

  private:
    static TextPosition boundary(const PageText& text, std::size_t page, PagePoint point, bool start);
    // Every line touched, selected part or not, calling visit(match) until it returns false.
    template <typename Visit> void forEachLine(const PageText& text, Visit&& visit) const;

    TextPosition m_from;
    TextPosition m_to;
};

} // namespace pictavo::document
