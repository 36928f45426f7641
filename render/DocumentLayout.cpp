/*
 * Stacks the pages from top to bottom and derives the view's size from them, in one of two ways
 * chosen by the framing. Both walk the pages once with a running y and store one frame per page,
 * in page order, counting negative sizes as 0.
 */
#include "DocumentLayout.h"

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
    // With pages of 100 by 50 and 60 by 40, the first frame starts at y 8, the rule at 66 and the
    // second frame at 76; the view is 116 wide and 124 high.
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
    double deskWidth = 0;
    for (const Rect& size : pageSizes)
        deskWidth = std::max(deskWidth, size.width);
    double y = kDeskMargin;
    for (std::size_t i = 0; i < pageSizes.size(); ++i) {
        if (i > 0)
            y += kSheetGap;
        const double w = std::max(0.0, pageSizes[i].width);
        const double h = std::max(0.0, pageSizes[i].height);
        // Each sheet is centred on the widest one: 60 wide on a desk of 100, it starts 20 right of
        // the margin.
        frames_.push_back({kDeskMargin + (deskWidth - w) / 2, y, w, h});
        y += h;
    }
    width_ = deskWidth + 2 * kDeskMargin;
    height_ = y + kDeskMargin;
}

Rect DocumentLayout::shadowExtent(const Rect& sheet) {
    const double reach = kShadowBlur / 2;
    return {sheet.x + kShadowOffset - reach, sheet.y + kShadowOffset - reach, sheet.width + 2 * reach,
            sheet.height + 2 * reach};
}

} // namespace pictavo::render
