// A converted document's pages as the outputs lay them out, without the renderer: the pages lifted out of
// the converted text, what each one shows (its box, and whether its start tag is cropped to it), and where
// each sits, one under the other. What a page shows is known here only when the page says it itself (its
// page rectangle, in page framing); otherwise the renderer measures it (DocumentView, which builds on this)
// and hands the box in. Writing an SVG document needs nothing more, so that outputs which paint nothing
// never load the renderer.
#pragma once

#include "base/Framing.h"
#include "base/Rect.h"
#include "document/DocumentLayout.h"
#include "document/SvgPageSource.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

class DocumentPages {
  public:
    // Lifts the pages out of the converted text (the XHTML with one svg element per page). In page framing
    // every page that states its size shows its page rectangle from now on; every other page waits for
    // its box (setShownBox), and the layout for layOut(). False with a message, and no page, when the text
    // is not well-formed or holds no page.
    bool load(std::string_view xhtml, Framing framing, std::string& error);

    Framing framing() const { return m_framing; }
    std::size_t pageCount() const { return m_sources.size(); }
    // Whether some page's box is still to be measured (by the renderer).
    bool needsMeasuring() const;
    bool needsMeasuring(std::size_t index) const { return index < m_shown.size() && !m_shown[index].known; }
    // The renderer's box of a page that needed measuring, in the page's user units; fitted when its start
    // tag is cropped to it (a page that fits to its content), not when the page shows as its attributes say.
    void setShownBox(std::size_t index, const Rect& box, bool fitted);
    // Places the pages once every box is known.
    void layOut();

    // Size of the whole document (0 by 0 before layOut).
    double width() const { return m_layout.width(); }
    double height() const { return m_layout.height(); }
    // Where page index sits in the document (in page framing: its sheet on the desk); an empty rectangle
    // for an index out of range.
    Rect pageFrame(std::size_t index) const;
    // The shown part of page index in the page's own user units: its content box, or in page framing its
    // page rectangle (0, 0, width, height).
    Rect pageContentBox(std::size_t index) const;
    // The crop a page's start tag takes when written (its content box, or its page rectangle), or nothing
    // when the page shows as its attributes say.
    std::optional<Rect> pageCrop(std::size_t index) const;
    // Whether page index shows its page rectangle (page framing, and the page states its size).
    bool showsPageRect(std::size_t index) const;
    // The page as lifted out of the converted text; index must be in range.
    const SvgPageSource& pageSource(std::size_t index) const { return m_sources.at(index); }
    // The rules between pages (none in page framing).
    const std::vector<Rect>& rules() const { return m_layout.rules(); }
    // Where everything lies, the desk's margin and shadows included.
    const DocumentLayout& layout() const { return m_layout; }

  protected:
    void clear();

  private:
    struct Shown {
        Rect box;
        bool known = false;
        bool fitted = false;
        bool pageRect = false;
    };

    Framing m_framing = Framing::Content;
    std::vector<SvgPageSource> m_sources;
    std::vector<Shown> m_shown;
    DocumentLayout m_layout;
};

} // namespace pictavo::document
