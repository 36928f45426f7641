/*
 * Stacks page sizes from top to bottom and records one frame per size, in the same order, so that
 * a page's index finds its frame. The constructor picks one of two layouts and runs it once; each
 * keeps a running y and turns it into the total size at the end. Negative sizes count as zero.
 */
#include "document/DocumentLayout.h"

#include <algorithm>

namespace pictavo::document {

DocumentLayout::DocumentLayout(const std::vector<Rect>& pageSizes, Framing framing) : m_framing(framing) {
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
            // Pages of 100 by 50 and 80 by 30 give frames at y 8 and 76, with the rule at 66
            // between them, and a document of 116 by 114.
            m_rules.push_back({kBodyMargin, y, 0, kRuleThickness}); // width known at the end
            y += kRuleThickness + kRuleMargin;
        }
        // An empty page's line has nothing in it and takes no height.
        const double w = std::max(0.0, pageSizes[i].width);
        const double h = std::max(0.0, pageSizes[i].height);
        m_frames.push_back({kBodyMargin, y, w, h});
        contentWidth = std::max(contentWidth, w);
        y += h;
    }
    for (Rect& rule : m_rules)
        rule.width = contentWidth;
    m_width = contentWidth + 2 * kBodyMargin;
    m_height = y + kBodyMargin;
}

void DocumentLayout::layDesk(const std::vector<Rect>& pageSizes) {
    double deskWidth = 0, longestSide = 0;
    for (const Rect& size : pageSizes) {
        deskWidth = std::max(deskWidth, size.width);
        longestSide = std::max({longestSide, size.width, size.height});
    }
    // Set before the margin and gap are read, since both multiply by it: a longest side of 1684
    // gives 2, so each becomes 32.
    m_deskScale = std::max(1.0, longestSide / kDeskReferenceSide);
    const double margin = deskMargin(), gap = sheetGap();
    double y = margin;
    for (std::size_t i = 0; i < pageSizes.size(); ++i) {
        if (i > 0)
            y += gap;
        const double w = std::max(0.0, pageSizes[i].width);
        const double h = std::max(0.0, pageSizes[i].height);
        m_frames.push_back({margin + (deskWidth - w) / 2, y, w, h});
        y += h;
    }
    m_width = deskWidth + 2 * margin;
    m_height = y + margin;
}

Rect DocumentLayout::shadowExtent(const Rect& sheet) const {
    // Half the blur falls outside the shadow's edge, so at scale 1 it reaches 4.5 past the sheet
    // on the right but only 0.5 on the left.
    const double reach = shadowBlur() / 2, offset = shadowOffset();
    return {sheet.x + offset - reach, sheet.y + offset - reach, sheet.width + 2 * reach,
            sheet.height + 2 * reach};
}

} // namespace pictavo::document
