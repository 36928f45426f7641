// The text of a converted drawing, page by page: every text object with its lines, where they lie on the
// page (in the page's own user units, turned as the object is turned) and the order a person reads them
// in. Read from the converted text alone, so that exporting text, finding and copying need no renderer.
// A line break reaches the converted text as a line feed inside a text object, or as a line span of its
// own (a tspan that sets x, y or dy): both end a line here.
#pragma once

#include "base/Rect.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

struct PagePoint {
    double x = 0;
    double y = 0;
};

// Where an unrotated box lies once its object is turned: the four corners, clockwise from the top-left.
struct TextQuad {
    PagePoint corners[4];
    Rect bounds() const;
};

struct TextLine {
    std::string text; // UTF-8, blanks collapsed as the view shows them
    // The start of the baseline before the object is turned (the anchor moved back for centred and
    // right-aligned lines), and the line's size: its font size and an estimated advance.
    PagePoint baseline;
    double fontSize = 12;
    double width = 0;
};

struct TextObject {
    std::vector<TextLine> lines;
    // The object's turn: degrees clockwise about (centreX, centreY), as the page writes it.
    double rotation = 0;
    PagePoint centre;
    // Where its lines lie on the page, turning included.
    Rect bounds;

    // The box of characters [from, to) of line index (character counts in code points), turning
    // included. The advance of each character is estimated from the line's width: the same share for
    // every character.
    TextQuad characterBox(std::size_t line, std::size_t from, std::size_t to) const;
    TextQuad lineBox(std::size_t line) const;

    // Where a page point lies against line index, taken before the object is turned: how far it is beyond
    // either end of the line's box along the line and above or below the box across it (both 0 on it), and
    // the place between two characters nearest to it along the line (0 before the first, the line's
    // character count after the last), with the same estimated advance.
    struct LinePlace {
        double along = INFINITY;
        double across = INFINITY;
        std::size_t character = 0;
        bool onLine() const { return along == 0 && across == 0; }
    };
    LinePlace placeOnLine(std::size_t line, PagePoint point) const;
};

struct PageTextContent {
    std::vector<TextObject> objects; // in reading order
    bool empty() const { return objects.empty(); }
    // The page's text: every object's lines, each on a line of its own, in reading order.
    std::string plainText() const;
};

class PageText {
  public:
    // Bounds on what is kept of a huge text, whatever the drawing says.
    static constexpr std::size_t kMaxObjects = 200000; // text objects over all pages
    static constexpr std::size_t kMaxLinesPerObject = 10000;
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20; // of text over all pages

    // Reads the converted text (the XHTML with one svg element per page). Every page is there, in order,
    // also those without text. False with a message when the text is not well-formed; what is beyond the
    // bounds is left out, and truncated says so.
    bool read(std::string_view xhtml, std::string& error);

    const std::vector<PageTextContent>& pages() const { return m_pages; }
    std::size_t pageCount() const { return m_pages.size(); }
    bool truncated() const { return m_truncated; }

    // Every page's text, each page ended by a form feed (as pdftotext writes them), in UTF-8.
    std::string plainText() const;

    // Sorts objects into reading order: top to bottom, and left to right across objects whose tops lie
    // within a tolerance of each other (half the smaller first line's font size); ties keep the order
    // of the page.
    static void sortIntoReadingOrder(std::vector<TextObject>& objects);

  private:
    std::vector<PageTextContent> m_pages;
    bool m_truncated = false;
};

} // namespace pictavo::document
