#include "document/DocumentLayout.h"

#include <algorithm>

namespace pictavo::render {

DocumentLayout::DocumentLayout(const std::vector<Rect>& pageSizes, Framing framing) : framing_(framing) {
    if (framing == Framing::Page)
        layDesk(pageSizes);
    else
        layContent(pageSizes);
}

void DocumentLayout::layContent(const std::vector<Rect>& pageSizes) {
    double contentWidth = 0;
    double y = kBodyMargin;
    for (std::size_t i = 0; i < pageSizes.size(); ++i) {
        if (i > 0) {
            y += kRuleMargin;
            rules_.push_back({kBodyMargin, y, 0, kRuleThickness}); // width known at the end
            y += kRuleThickness + kRuleMargin;
        }
        // An empty page's line has nothing in it and takes no height.
        const double w = std::max(0.0, pageSizes[i].width);
        const double h = std::max(0.0, pageSizes[i].height);
        frames_.push_back({kBodyMargin, y, w, h});
        contentWidth = std::max(contentWidth, w);
        y += h;
    }
    for (Rect& rule : rules_)
        rule.width = contentWidth;
    width_ = contentWidth + 2 * kBodyMargin;
    height_ = y + kBodyMargin;
}

void DocumentLayout::layDesk(const std::vector<Rect>& pageSizes) {
    double deskWidth = 0, longestSide = 0;
    for (const Rect& size : pageSizes) {
        deskWidth = std::max(deskWidth, size.width);
        longestSide = std::max({longestSide, size.width, size.height});
    }
    deskScale_ = std::max(1.0, longestSide / kDeskReferenceSide);
    const double margin = deskMargin(), gap = sheetGap();
    double y = margin;
    for (std::size_t i = 0; i < pageSizes.size(); ++i) {
        if (i > 0)
            y += gap;
        const double w = std::max(0.0, pageSizes[i].width);
        const double h = std::max(0.0, pageSizes[i].height);
        frames_.push_back({margin + (deskWidth - w) / 2, y, w, h});
        y += h;
    }
    width_ = deskWidth + 2 * margin;
    height_ = y + margin;
}

Rect DocumentLayout::shadowExtent(const Rect& sheet) const {
    const double reach = shadowBlur() / 2, offset = shadowOffset();
    return {sheet.x + offset - reach, sheet.y + offset - reach, sheet.width + 2 * reach,
            sheet.height + 2 * reach};
}

} // namespace pictavo::render
