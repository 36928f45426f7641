// One drawing page loaded into librsvg and framed: cropped to what it paints, or to the page rectangle the
// drawing defines. We crop every page; in a browser the page's script crops only the first page of a
// document, and leaves its outlines' outer half out.
#pragma once

#include "base/Framing.h"
#include "base/Rect.h"
#include "document/SvgPageSource.h"
#include "render/HairlineStyle.h"

#include <cairo.h>

#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace pictavo::render {

class SvgPage {
  public:
    SvgPage();
    ~SvgPage();
    SvgPage(SvgPage&&) noexcept;
    SvgPage& operator=(SvgPage&&) noexcept;

    // Hands the page to librsvg. baseFile names a (not necessarily existing) file in the image folder:
    // librsvg then loads referenced files from that folder and below, and nothing else; empty means no
    // file is loaded at all. Then frames the page. Content framing measures it: its content box is the box
    // of the element "rootGroup" as getBBox gives it, grown by everything that paints beyond it (outlines,
    // arrow heads, shadows); a page without that element keeps its own size. Page framing takes the page
    // rectangle without measuring anything, and falls back to the content box when the page states no
    // usable size.
    bool load(const document::SvgPageSource& source, const std::string& baseFile, std::string& error,
              Framing framing = Framing::Content);

    // The part of the page that is shown, in the page's own user units.
    const Rect& box() const { return m_box; }
    // Whether box() is a crop (the measured content box, or the page rectangle), and so what a page's
    // width, height and viewBox become.
    bool isFitted() const { return m_fitted; }
    // Whether box() is the page rectangle the drawing defines (page framing, and the page states its size).
    bool isPageRect() const { return m_pageRect; }

    // Paints the shown part at the current transformation with its top-left corner at the origin, clipped
    // to it. A page with an empty box paints nothing. Onto pixels (an image surface) outlines thinner than
    // a device pixel are painted a pixel wide; vector targets (PDF) get the widths the page states.
    bool render(cairo_t* cr, std::string& error) const;
    // Whether the page was handed to librsvg in its own user units (it fits to its content, or shows its
    // page rectangle): then any area of it can be painted as render() paints its shown part.
    bool inOwnUnits() const { return m_ownUnits; }
    // Paints area (in the page's user units) as render() paints box(); for a page in its own units only.
    bool renderArea(cairo_t* cr, const Rect& area, std::string& error) const;

  private:
    struct HandleUnref {
        void operator()(RsvgHandle* handle) const;
    };
    std::unique_ptr<RsvgHandle, HandleUnref> m_handle;
    Rect m_box;
    // The viewport handed to librsvg: the page's own size. A fitted page is loaded without its viewBox,
    // so this maps its user units one to one.
    Rect m_viewport;
    bool m_fitted = false;
    bool m_ownUnits = false;
    bool m_pageRect = false;
    HairlineStyle m_hairlines;
    mutable std::string m_appliedStylesheet; // the handle's user stylesheet now
    mutable double m_hairlineReach = 0;      // see HairlineStyle::stylesheet
};

} // namespace pictavo::render
