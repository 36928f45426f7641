#include "document/DocumentPages.h"

#include "document/XhtmlPages.h"

#include <algorithm>

namespace pictavo::render {

void DocumentPages::clear() {
    sources_.clear();
    shown_.clear();
    layout_ = DocumentLayout();
}

bool DocumentPages::load(std::string_view xhtml, Framing framing, std::string& error) {
    clear();
    framing_ = framing;
    std::vector<SvgPageSource> sources;
    if (!XhtmlPages::extract(xhtml, sources, error))
        return false;
    if (sources.empty()) {
        error = "the document holds no drawing page";
        return false;
    }
    shown_.resize(sources.size());
    if (framing == Framing::Page)
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (const auto rect = sources[i].pageRect())
                shown_[i] = Shown{*rect, true, true, true};
    sources_ = std::move(sources);
    return true;
}

bool DocumentPages::needsMeasuring() const {
    return std::any_of(shown_.begin(), shown_.end(), [](const Shown& shown) { return !shown.known; });
}

void DocumentPages::setShownBox(std::size_t index, const Rect& box, bool fitted) {
    if (index < shown_.size())
        shown_[index] = Shown{box, true, fitted, false};
}

void DocumentPages::layOut() {
    std::vector<Rect> sizes;
    sizes.reserve(shown_.size());
    for (const Shown& shown : shown_)
        sizes.push_back({0, 0, shown.box.width, shown.box.height});
    layout_ = DocumentLayout(sizes, framing_);
}

Rect DocumentPages::pageFrame(std::size_t index) const {
    return index < layout_.pageFrames().size() ? layout_.pageFrames()[index] : Rect{};
}

Rect DocumentPages::pageContentBox(std::size_t index) const {
    return index < shown_.size() ? shown_[index].box : Rect{};
}

std::optional<Rect> DocumentPages::pageCrop(std::size_t index) const {
    if (index >= shown_.size() || !shown_[index].fitted)
        return std::nullopt;
    return shown_[index].box;
}

bool DocumentPages::showsPageRect(std::size_t index) const {
    return index < shown_.size() && shown_[index].pageRect;
}

} // namespace pictavo::render
