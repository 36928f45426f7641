/*
 * Keeps two lists of equal length, the lifted pages and what each shows, and derives the layout
 * from the second. The calls go in order: load fills both lists, setShownBox supplies each box
 * still unknown, and layOut then places the pages. Until layOut runs, frames are empty rectangles
 * and the size is zero.
 */
#include "document/DocumentPages.h"

#include "document/XhtmlPages.h"

#include <algorithm>

namespace pictavo::document {

void DocumentPages::clear() {
    m_sources.clear();
    m_shown.clear();
    m_layout = DocumentLayout();
}

bool DocumentPages::load(std::string_view xhtml, Framing framing, std::string& error) {
    clear();
    m_framing = framing;
    // Filled aside and moved into the member last, so that a failure leaves no pages behind.
    std::vector<SvgPageSource> sources;
    if (!XhtmlPages::extract(xhtml, sources, error))
        return false;
    if (sources.empty()) {
        error = "the document holds no drawing page";
        return false;
    }
    m_shown.resize(sources.size());
    if (framing == Framing::Page)
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (const auto rect = sources[i].pageRect())
                m_shown[i] = Shown{*rect, true, true, true};
    m_sources = std::move(sources);
    return true;
}

bool DocumentPages::needsMeasuring() const {
    return std::any_of(m_shown.begin(), m_shown.end(), [](const Shown& shown) { return !shown.known; });
}

void DocumentPages::setShownBox(std::size_t index, const Rect& box, bool fitted) {
    if (index < m_shown.size())
        m_shown[index] = Shown{box, true, fitted, false};
}

void DocumentPages::layOut() {
    std::vector<Rect> sizes;
    sizes.reserve(m_shown.size());
    // Only sizes go to the layout; a box's x and y are in the page's own coordinates and say
    // nothing of its place in the document.
    for (const Shown& shown : m_shown)
        sizes.push_back({0, 0, shown.box.width, shown.box.height});
    m_layout = DocumentLayout(sizes, m_framing);
}

Rect DocumentPages::pageFrame(std::size_t index) const {
    return index < m_layout.pageFrames().size() ? m_layout.pageFrames()[index] : Rect{};
}

Rect DocumentPages::pageContentBox(std::size_t index) const {
    return index < m_shown.size() ? m_shown[index].box : Rect{};
}

std::optional<Rect> DocumentPages::pageCrop(std::size_t index) const {
    // An index out of range and a page that is not cropped give the same answer.
    if (index >= m_shown.size() || !m_shown[index].fitted)
        return std::nullopt;
    return m_shown[index].box;
}

bool DocumentPages::showsPageRect(std::size_t index) const {
    return index < m_shown.size() && m_shown[index].pageRect;
}

} // namespace pictavo::document
