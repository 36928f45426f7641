// The document view: the converted drawing laid out the way a web view lays out the page (pages one under
// the other, rules between them), without a web view. Where a web view shows the drawing wrongly we draw it
// as the drawing has it: every page is cropped to what it paints, outlines and shadows included (in a
// browser the pages' fit-to-content scripts all find the first page's ids, so only the first page is
// cropped, and to its geometry box without outlines), and bitmaps fill their frames instead of keeping
// their own proportions. In page framing each page is instead its whole page rectangle, clipped as on paper,
// and the pages lie as sheets on a desk (DocumentLayout). The viewer window, Save as PDF, the batch PDF
// output and the command-line converter draw with it. What it shows and where is a DocumentPages, which it
// measures with librsvg.
#pragma once

#include "base/Framing.h"
#include "base/PdfLayout.h"
#include "base/Rect.h"
#include "document/DocumentPages.h"
#include "document/SvgPageSource.h"
#include "render/SvgPage.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::render {

// Units: one user unit is one CSS px is one PDF point, so a drawing comes out at its true size.
// A view is used by one thread at a time (librsvg handles are not shareable); separate views may be used
// on separate threads at once.
class DocumentView : public document::DocumentPages {
  public:
    DocumentView();
    ~DocumentView();
    DocumentView(DocumentView&&) noexcept;
    DocumentView& operator=(DocumentView&&) noexcept;
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    // Loads converted document data (the XHTML text with one svg element per page). imageFolder is the
    // image temp store's folder: pages may load files from there (and below) and from nowhere else; empty
    // means no file is loaded. On failure the view is empty and error says why (text not well-formed,
    // no page, a page librsvg cannot read or measure). framing says what each page shows: its content box,
    // or its page rectangle (a page that states no usable size then shows its content box).
    bool load(std::string_view xhtml, const std::string& imageFolder, std::string& error,
              Framing framing = Framing::Content);

    // The geometry (pageCount, width, height, pageFrame, pageContentBox, pageCrop, pageSource, rules) is
    // DocumentPages'.

    // What lies around and under the pages when painting. Content framing looks the same either way.
    enum class Backdrop {
        Desk,  // page framing: grey desk, each page a white sheet with a shadow and a thin frame (on screen)
        Paper, // white everywhere (exports)
    };

    // Paints documentRect of the document view at scale (2 = twice the natural size) with the rectangle's
    // top-left corner at the context's origin, background and rules included. Vector all the way, so it
    // is sharp at any scale. False with a message when librsvg fails on a page (the rest is still painted).
    bool paint(cairo_t* cr, const Rect& documentRect, double scale, std::string& error,
               Backdrop backdrop = Backdrop::Desk) const;
    // Paints one page's shown part alone, top-left corner at the origin, no background.
    bool paintPage(cairo_t* cr, std::size_t index, std::string& error) const;
    // What page framing shows of page index (its page rectangle, or its content box when it states no
    // usable size), whatever this view's framing: false when this view cannot paint it, a page it loaded
    // at its stated size, which page framing loads otherwise.
    bool pageArea(std::size_t index, Rect& area) const;
    // Paints pageArea as paintPage paints the shown part.
    bool paintPageArea(cairo_t* cr, std::size_t index, std::string& error) const;

    // Writes the view as PDF. False with a message when the file cannot be written completely (missing or
    // read-only folder, full disk). A failed write to path removes what it wrote there; the caller picks
    // the final name (write to a temporary name, then rename).
    bool writePDF(const std::string& path, PdfLayout layout, std::string& error) const;
    bool writePDF(std::ostream& out, PdfLayout layout, std::string& error) const;
    bool writePDF(int fd, const std::string& path, PdfLayout layout, std::string& error) const;
    // The date a PDF states as its creation and modification date (seconds since 1970, UTC): the
    // drawing's (base/DocumentDate.h), never the clock; 1970 when nobody set one.
    void setDocumentDate(std::int64_t seconds) { m_documentDate = seconds; }
    std::int64_t documentDate() const { return m_documentDate; }

    // Each page as an SVG document of its own: XML declaration, all namespaces declared, and cropped as
    // shown (width, height and viewBox set to the content box, or to the page rectangle).
    std::vector<std::string> standalonePages() const;
    std::string standalonePage(std::size_t index) const;

  private:
    std::vector<SvgPage> m_pages;
    std::int64_t m_documentDate = 0;
};

} // namespace pictavo::render
