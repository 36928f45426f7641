#include "DocumentView.h"

#include "PdfWriter.h"

#include <filesystem>

namespace pictavo::render {

namespace {

// librsvg resolves references against a base file and lets pages load only files in that file's folder
// or below; the file itself need not exist.
constexpr const char* kBaseFileName = ".pictavo-base.svg";

// The rule is a 2px box with a 1px inset border in grey, drawn the way browsers draw <hr/>: darker above,
// lighter below.
constexpr double kRuleDark = DocumentLayout::kRuleDarkGrey / 255.0;
constexpr double kRuleLight = DocumentLayout::kRuleLightGrey / 255.0;

void paintRule(cairo_t* cr, const Rect& rule) {
    const double half = rule.height / 2;
    cairo_set_source_rgb(cr, kRuleDark, kRuleDark, kRuleDark);
    cairo_rectangle(cr, rule.x, rule.y, rule.width, half);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kRuleLight, kRuleLight, kRuleLight);
    cairo_rectangle(cr, rule.x, rule.y + half, rule.width, rule.height - half);
    cairo_fill(cr);
}

} // namespace

DocumentView::DocumentView() = default;
DocumentView::~DocumentView() = default;
DocumentView::DocumentView(DocumentView&&) noexcept = default;
DocumentView& DocumentView::operator=(DocumentView&&) noexcept = default;

bool DocumentView::load(std::string_view xhtml, const std::string& imageFolder, std::string& error) {
    pages_.clear();
    if (!DocumentPages::load(xhtml, Framing::Content, error))
        return false;

    const std::string baseFile =
        imageFolder.empty() ? std::string() : (std::filesystem::path(imageFolder) / kBaseFileName).string();
    std::vector<SvgPage> pages(pageCount());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string pageError;
        if (!pages[i].load(pageSource(i), baseFile, pageError)) {
            error = "page " + std::to_string(i + 1) + " cannot be shown: " + pageError;
            clear();
            return false;
        }
        if (needsMeasuring(i))
            setShownBox(i, pages[i].box(), pages[i].isFitted());
    }
    layOut();
    pages_ = std::move(pages);
    return true;
}

bool DocumentView::paint(cairo_t* cr, const Rect& documentRect, double scale, std::string& error) const {
    if (!(scale > 0) || documentRect.isEmpty())
        return true;
    bool ok = true;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, documentRect.width * scale, documentRect.height * scale);
    cairo_clip(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -documentRect.x, -documentRect.y);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, documentRect.x, documentRect.y, documentRect.width, documentRect.height);
    cairo_fill(cr);

    for (const Rect& rule : rules())
        if (rule.intersects(documentRect))
            paintRule(cr, rule);

    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Rect frame = pageFrame(i);
        if (!frame.intersects(documentRect))
            continue;
        cairo_save(cr);
        cairo_translate(cr, frame.x, frame.y);
        std::string pageError;
        if (!pages_[i].render(cr, pageError) && ok) {
            ok = false;
            error = "page " + std::to_string(i + 1) + " cannot be painted: " + pageError;
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (ok && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        ok = false;
        error = std::string("cannot paint the document: ") + cairo_status_to_string(cairo_status(cr));
    }
    return ok;
}

bool DocumentView::paintPage(cairo_t* cr, std::size_t index, std::string& error) const {
    if (index >= pages_.size()) {
        error = "no page " + std::to_string(index + 1);
        return false;
    }
    std::string pageError;
    if (!pages_[index].render(cr, pageError)) {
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

std::string DocumentView::standalonePage(std::size_t index) const {
    if (index >= pages_.size())
        return {};
    return pageSource(index).document(pageCrop(index));
}

std::vector<std::string> DocumentView::standalonePages() const {
    std::vector<std::string> documents;
    documents.reserve(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i)
        documents.push_back(standalonePage(i));
    return documents;
}

} // namespace pictavo::render
