// The first page of a drawing painted straight from the parser's calls with cairo, for thumbnails: no
// SVG text, no librsvg. It paints what the SVG page writer (svg/) would have written and the document view
// would have shown, cropped the same way to the page's content.
//
// Every call of the first page is recorded as a paint operation (at one unit per point, as the page
// writer's coordinates) while the page's content box is measured; paint() then replays them at the asked
// size. Later pages are ignored as they arrive.
#pragma once

#include "ImageBuffer.h"
#include "Rect.h"

#include <librevenge/librevenge.h>

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::render {

class CairoPagePainter : public librevenge::RVNGDrawingInterface {
  public:
    CairoPagePainter();
    ~CairoPagePainter() override;
    CairoPagePainter(const CairoPagePainter&) = delete;
    CairoPagePainter& operator=(const CairoPagePainter&) = delete;

    // Pages the parser started, all of them (only the first is painted).
    std::size_t pageCount() const { return m_pageCount; }
    // What the first page paints, in points, measured as the document view measures it: the geometry of
    // every shape (painted or not) grown by half of its outline, arrow heads, the ink of text, the frames
    // of bitmaps. Empty (isEmpty) when the page has nothing on it.
    Rect contentBox() const;

    // Paints region (in points; the content box for a thumbnail) at scale pixels per point onto white,
    // as Drawing::renderPage paints a page's content box.
    bool paint(const Rect& region, double scale, ImageBuffer& out, std::string& error) const;

    void startDocument(const librevenge::RVNGPropertyList&) override {}
    void endDocument() override {}
    void setDocumentMetaData(const librevenge::RVNGPropertyList&) override {}
    void defineEmbeddedFont(const librevenge::RVNGPropertyList&) override {}
    void startPage(const librevenge::RVNGPropertyList& propList) override;
    void endPage() override;
    void startMasterPage(const librevenge::RVNGPropertyList& propList) override;
    void endMasterPage() override;
    void setStyle(const librevenge::RVNGPropertyList& propList) override;
    void startLayer(const librevenge::RVNGPropertyList& propList) override;
    void endLayer() override;
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList&) override {}
    void endEmbeddedGraphics() override {}
    void openGroup(const librevenge::RVNGPropertyList&) override {}
    void closeGroup() override {}

    void drawRectangle(const librevenge::RVNGPropertyList& propList) override;
    void drawEllipse(const librevenge::RVNGPropertyList& propList) override;
    void drawPolygon(const librevenge::RVNGPropertyList& propList) override;
    void drawPolyline(const librevenge::RVNGPropertyList& propList) override;
    void drawPath(const librevenge::RVNGPropertyList& propList) override;
    void drawGraphicObject(const librevenge::RVNGPropertyList& propList) override;
    void drawConnector(const librevenge::RVNGPropertyList&) override {}

    void startTextObject(const librevenge::RVNGPropertyList& propList) override;
    void endTextObject() override;
    void startTableObject(const librevenge::RVNGPropertyList&) override {}
    void openTableRow(const librevenge::RVNGPropertyList&) override {}
    void closeTableRow() override {}
    void openTableCell(const librevenge::RVNGPropertyList&) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const librevenge::RVNGPropertyList&) override {}
    void endTableObject() override {}
    void insertTab() override;
    void insertSpace() override;
    void insertText(const librevenge::RVNGString& text) override;
    void insertLineBreak() override;
    void insertField(const librevenge::RVNGPropertyList&) override {}
    void openOrderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void openUnorderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const librevenge::RVNGPropertyList&) override {}
    void closeListElement() override {}
    void defineParagraphStyle(const librevenge::RVNGPropertyList&) override {}
    void openParagraph(const librevenge::RVNGPropertyList&) override {}
    void closeParagraph() override {}
    void defineCharacterStyle(const librevenge::RVNGPropertyList& propList) override;
    void openSpan(const librevenge::RVNGPropertyList& propList) override;
    void closeSpan() override;
    void openLink(const librevenge::RVNGPropertyList&) override {}
    void closeLink() override {}

  private:
    // The calls of a page (the first, or a master page) as paint operations in points, with the box of
    // what they paint. Our own list rather than a cairo recording surface: cairo 1.16 replays those
    // misplaced when it scales them down far, as every thumbnail does.
    struct Recording {
        std::vector<std::function<void(cairo_t*)>> operations;
        Rect box; // no width and no height: nothing yet
        bool hasBox = false;
    };
    struct TextRun {
        librevenge::RVNGPropertyList style;
        std::string text;
        bool open = false; // a span not closed yet, which the next text still goes to
    };
    struct ShapeStyle {
        librevenge::RVNGPropertyList properties;
        librevenge::RVNGPropertyListVector gradientStops;
    };

    bool recording() const { return m_target != nullptr; }
    // A fresh scratch context, for one that a damaged value put into cairo's error state.
    void resetScratch();
    void include(const Rect& box);
    // Fills and strokes the path in the target as the current style says, and measures it.
    void paintPath();
    void drawPoints(const librevenge::RVNGPropertyListVector& points, bool closed);

    // Paths are built and text measured here, at one unit per point.
    cairo_surface_t* m_scratchSurface = nullptr;
    cairo_t* m_scratch = nullptr;

    std::size_t m_pageCount = 0;
    bool m_inPage = false;
    std::unique_ptr<Recording> m_page;
    std::map<std::string, std::unique_ptr<Recording>> m_masters;
    std::string m_masterName;
    std::unique_ptr<Recording> m_master; // the master page being recorded
    Recording* m_target = nullptr;       // where calls paint now; null when they are ignored

    std::shared_ptr<const ShapeStyle> m_style; // shared by the shapes drawn in it
    std::vector<std::string> m_layerFillRules; // the fill rule each open layer sets, "" for none

    std::map<int, librevenge::RVNGPropertyList> m_spanStyles;
    bool m_inText = false;
    librevenge::RVNGPropertyList m_textFrame;
    std::vector<TextRun> m_runs;
};

} // namespace pictavo::render
