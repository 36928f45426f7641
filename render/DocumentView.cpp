/*
 * Loads every page of a converted document into an SvgPage and paints them with cairo, as a scaled
 * region of the whole view or one page at a time. The inherited DocumentPages holds sources and
 * geometry, m_pages the renderable pages, and both use the same index. load() fills the two
 * together, measuring pages where needed before the layout is made, and the painting methods only
 * read them. PDF output is handed to PdfWriter, which gets the view itself.
 */
#include "render/DocumentView.h"

#include "render/PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace pictavo::render {

namespace {

// librsvg resolves references against a base file and lets pages load only files in that file's folder
// or below; the file itself need not exist.
constexpr const char* kBaseFileName = ".pictavo-base.svg";

// The rule is a 2px box with a 1px inset border in grey, drawn the way browsers draw <hr/>: darker above,
// lighter below.
constexpr double kRuleDark = document::DocumentLayout::kRuleDarkGrey / 255.0;
constexpr double kRuleLight = document::DocumentLayout::kRuleLightGrey / 255.0;

void paintRule(cairo_t* cr, const Rect& rule) {
    const double half = rule.height / 2;
    cairo_set_source_rgb(cr, kRuleDark, kRuleDark, kRuleDark);
    cairo_rectangle(cr, rule.x, rule.y, rule.width, half);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kRuleLight, kRuleLight, kRuleLight);
    cairo_rectangle(cr, rule.x, rule.y + half, rule.width, rule.height - half);
    cairo_fill(cr);
}

double greyLevel(int level) {
    return level / 255.0;
}

// A soft shadow: the shadow rectangle filled ever smaller, once per device pixel of its blurred edge, each
// time a little darker, so that the edge fades out smoothly at any zoom. Only what the sheet leaves
// uncovered shows.
void paintShadow(cairo_t* cr, const document::DocumentLayout& layout, const Rect& sheet, double scale) {
    const double blur = layout.shadowBlur(), offset = layout.shadowOffset();
    // A blur of 6 at scale 2 takes 12 steps. The lower bound keeps the divisions by steps defined,
    // and the upper one limits the fills at high zoom.
    const int steps = static_cast<int>(std::clamp(std::ceil(blur * scale), 1.0, 32.0));
    // Layers multiply what they let through, so each takes the steps-th root. For an opacity of
    // 0.36 in 2 steps alpha is 0.2, and two layers leave 0.8 * 0.8 = 0.64 of the ground.
    const double alpha = 1 - std::pow(1 - document::DocumentLayout::kShadowOpacity, 1.0 / steps);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    for (int k = 0; k < steps; ++k) {
        // Positive values widen the rectangle and negative ones shrink it, centred on the shadow's
        // true edge: a blur of 8 in 4 steps gives 3, 1, -1 and -3.
        const double grow = blur / 2 - blur * (k + 0.5) / steps;
        cairo_rectangle(cr, sheet.x + offset - grow, sheet.y + offset - grow, sheet.width + 2 * grow,
                        sheet.height + 2 * grow);
        cairo_fill(cr);
    }
}

// The sheet a page lies on: shadow, white paper, and a frame one device pixel wide just outside it.
void paintSheet(cairo_t* cr, const document::DocumentLayout& layout, const Rect& sheet, double scale) {
    paintShadow(cr, layout, sheet, scale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, sheet.x, sheet.y, sheet.width, sheet.height);
    cairo_fill(cr);
    // The context is already scaled, so 1 / scale user units make one device pixel.
    const double line = 1 / scale;
    const double frameGrey = greyLevel(document::DocumentLayout::kSheetFrameGrey);
    cairo_set_source_rgb(cr, frameGrey, frameGrey, frameGrey);
    cairo_set_line_width(cr, line);
    // A stroke straddles its path. Half a line outwards puts its inner edge on the sheet's edge,
    // so that the frame covers no paper.
    cairo_rectangle(cr, sheet.x - line / 2, sheet.y - line / 2, sheet.width + line, sheet.height + line);
    cairo_stroke(cr);
}

// What painting a sheet touches: the shadow, and the frame around the sheet.
Rect sheetExtent(const document::DocumentLayout& layout, const Rect& sheet, double scale) {
    const Rect shadow = layout.shadowExtent(sheet);
    const double line = 1 / scale;
    // Far zoomed out the frame can reach beyond the shadow: at scale 0.1 one device pixel is 10
    // units. Hence the extent takes the outermost of the two on each side.
    const double left = std::min(shadow.x, sheet.x - line), top = std::min(shadow.y, sheet.y - line);
    const double right = std::max(shadow.x + shadow.width, sheet.x + sheet.width + line);
    const double bottom = std::max(shadow.y + shadow.height, sheet.y + sheet.height + line);
    return {left, top, right - left, bottom - top};
}

} // namespace

DocumentView::DocumentView() = default;
DocumentView::~DocumentView() = default;
DocumentView::DocumentView(DocumentView&&) noexcept = default;
DocumentView& DocumentView::operator=(DocumentView&&) noexcept = default;

bool DocumentView::load(std::string_view xhtml, const std::string& imageFolder, std::string& error,
                        Framing framing) {
    // The old pages go first, so that a failed load cannot leave them beside another document's
    // geometry.
    m_pages.clear();
    if (!document::DocumentPages::load(xhtml, framing, error))
        return false;

    const std::string baseFile =
        imageFolder.empty() ? std::string() : (std::filesystem::path(imageFolder) / kBaseFileName).string();
    // The pages are built aside and moved into m_pages only after the last one has loaded; until
    // then m_pages stays empty, which the failure path below relies on.
    std::vector<SvgPage> pages(pageCount());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string pageError;
        if (!pages[i].load(pageSource(i), baseFile, pageError, framing)) {
            error = "page " + std::to_string(i + 1) + " cannot be shown: " + pageError;
            clear();
            return false;
        }
        if (needsMeasuring(i))
            setShownBox(i, pages[i].box(), pages[i].isFitted());
    }
    // This has to follow the loop, which sets the measured boxes.
    layOut();
    m_pages = std::move(pages);
    return true;
}

bool DocumentView::paint(cairo_t* cr, const Rect& documentRect, double scale, std::string& error,
                         Backdrop backdrop) const {
    // Written as a negation so that a NaN scale is caught too. Nothing to paint counts as success.
    if (!(scale > 0) || documentRect.isEmpty())
        return true;
    bool ok = true;
    cairo_save(cr);
    // The clip is set before the scaling, hence the sizes multiplied by scale.
    cairo_rectangle(cr, 0, 0, documentRect.width * scale, documentRect.height * scale);
    cairo_clip(cr);
    cairo_scale(cr, scale, scale);
    // The translation applies to document units, before the scale: with documentRect.x at 100 and
    // scale 2, document x 130 lands at (130 - 100) * 2 = 60.
    cairo_translate(cr, -documentRect.x, -documentRect.y);

    const bool desk = backdrop == Backdrop::Desk && framing() == Framing::Page;
    const double ground = desk ? greyLevel(document::DocumentLayout::kDeskGrey) : 1;
    cairo_set_source_rgb(cr, ground, ground, ground);
    cairo_rectangle(cr, documentRect.x, documentRect.y, documentRect.width, documentRect.height);
    cairo_fill(cr);

    for (const Rect& rule : rules())
        if (rule.intersects(documentRect))
            paintRule(cr, rule);

    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const Rect frame = pageFrame(i);
        // The sheet is tested by its larger extent and apart from the page, because a region just
        // below a page can show its shadow and none of its content.
        if (desk && !frame.isEmpty() && sheetExtent(layout(), frame, scale).intersects(documentRect))
            paintSheet(cr, layout(), frame, scale);
        if (!frame.intersects(documentRect))
            continue;
        cairo_save(cr);
        cairo_translate(cr, frame.x, frame.y);
        std::string pageError;
        // render() comes before the test of ok, so later pages are still painted after a failure,
        // while error keeps the first message.
        if (!m_pages[i].render(cr, pageError) && ok) {
            ok = false;
            error = "page " + std::to_string(i + 1) + " cannot be painted: " + pageError;
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);

    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers every call above. A page's own message takes precedence.
    if (ok && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        ok = false;
        error = std::string("cannot paint the document: ") + cairo_status_to_string(cairo_status(cr));
    }
    return ok;
}

bool DocumentView::paintPage(cairo_t* cr, std::size_t index, std::string& error) const {
    if (index >= m_pages.size()) {
        error = "no page " + std::to_string(index + 1);
        return false;
    }
    std::string pageError;
    if (!m_pages[index].render(cr, pageError)) {
        error = "page " + std::to_string(index + 1) + " cannot be painted: " + pageError;
        return false;
    }
    return true;
}

bool DocumentView::pageArea(std::size_t index, Rect& area) const {
    if (index >= m_pages.size())
        return false;
    // In page framing the loaded box is the answer already. In content framing the page's stated
    // rectangle is used if it has one, but only for a page loaded in its own units; otherwise its
    // box serves. area stays untouched when the answer is false.
    const std::optional<Rect> rect =
        framing() == Framing::Content ? pageSource(index).pageRect() : std::nullopt;
    if (rect && !m_pages[index].inOwnUnits())
        return false;
    area = rect ? *rect : m_pages[index].box();
    return true;
}

bool DocumentView::paintPageArea(cairo_t* cr, std::size_t index, std::string& error) const {
    Rect area;
    if (!pageArea(index, area)) {
        error = "page " + std::to_string(index + 1) + " is not loaded as its page";
        return false;
    }
    std::string pageError;
    if (!m_pages[index].renderArea(cr, area, pageError)) {
        error = "page " + std::to_string(index + 1) + " cannot be painted: " + pageError;
        return false;
    }
    return true;
}

bool DocumentView::writePDF(const std::string& path, PdfLayout layout, std::string& error) const {
    return PdfWriter::write(*this, layout, path, error);
}

bool DocumentView::writePDF(std::ostream& out, PdfLayout layout, std::string& error) const {
    return PdfWriter::write(*this, layout, out, error);
}

bool DocumentView::writePDF(int fd, const std::string& path, PdfLayout layout, std::string& error) const {
    return PdfWriter::write(*this, layout, fd, path, error);
}

std::string DocumentView::standalonePage(std::size_t index) const {
    if (index >= m_pages.size())
        return {};
    // The crop is the one the view shows, so the document matches what is painted. An index past
    // the end gives an empty string instead.
    return pageSource(index).document(pageCrop(index));
}

std::vector<std::string> DocumentView::standalonePages() const {
    std::vector<std::string> documents;
    documents.reserve(m_pages.size());
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        documents.push_back(standalonePage(i));
    return documents;
}

} // namespace pictavo::render
