#include "DocumentLayout.h"

#include <algorithm>

namespace pictavo::render {

DocumentLayout::DocumentLayout(const std::vector<Rect>& pageSizes) {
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

} // namespace pictavo::render
