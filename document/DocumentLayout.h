// Where the pages and what lies between them sit in the document view.
#pragma once

#include "base/Framing.h"
#include "base/Rect.h"

#include <vector>

namespace pictavo::document {

// Content framing: the converted document lays out in a browser as a body with its default 8px margin
// holding the pages one under the other, each page on a line of its own, with an <hr/> (default margins of
// 8px above and below, a 2px inset rule spanning the body) between consecutive pages. The document view's
// size follows from that.
//
// Page framing: the pages lie as sheets of paper on a grey desk, as document viewers show them: one under
// the other, each centred across the desk, with a gap between them and a margin around them wide enough for
// each sheet's shadow. The geometry is the same whether the desk is painted (the viewer) or not (a PDF
// sheet, which shows the pages on white at the same places).
class DocumentLayout {
  public:
    static constexpr double kBodyMargin = 8;
    static constexpr double kRuleMargin = 8;
    static constexpr double kRuleThickness = 2;
    // The rule's inset border as browsers draw <hr/>: its upper half darker, its lower half lighter grey.
    static constexpr int kRuleDarkGrey = 154;
    static constexpr int kRuleLightGrey = 238;

    // The desk, in user units for pages up to an A4 sheet's long side (it scales with the drawing, so that
    // the layout does not depend on the zoom). Larger pages get a desk grown in proportion (deskScale), so
    // that at the magnification that shows them whole the gaps and shadows look as they do around A4.
    static constexpr double kDeskReferenceSide = 842;
    static constexpr double kDeskMargin = 16;
    static constexpr double kSheetGap = 16;
    // The shadow is the sheet moved down and right by kShadowOffset, its edge fading out over kShadowBlur.
    static constexpr double kShadowOffset = 2;
    static constexpr double kShadowBlur = 5;
    static constexpr int kDeskGrey = 204;
    static constexpr int kSheetFrameGrey = 128;
    // The shadow's darkness where it is darkest (0 clear, 1 black).
    static constexpr double kShadowOpacity = 0.35;

    DocumentLayout() = default;
    // pageSizes: width and height of each shown page, in document order (an empty page is 0 by 0).
    explicit DocumentLayout(const std::vector<Rect>& pageSizes, Framing framing = Framing::Content);

    Framing framing() const { return m_framing; }
    const std::vector<Rect>& pageFrames() const { return m_frames; }
    // Content framing only: page framing has no rules.
    const std::vector<Rect>& rules() const { return m_rules; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // Page framing: how much the desk is grown for these pages (1 up to A4), the margin around the sheets,
    // the gap between them, the shadow's offset and blur, and what a sheet's shadow covers.
    double deskScale() const { return m_deskScale; }
    double deskMargin() const { return kDeskMargin * m_deskScale; }
    double sheetGap() const { return kSheetGap * m_deskScale; }
    double shadowOffset() const { return kShadowOffset * m_deskScale; }
    double shadowBlur() const { return kShadowBlur * m_deskScale; }
    Rect shadowExtent(const Rect& sheet) const;

  private:
    void layContent(const std::vector<Rect>& pageSizes);
    void layDesk(const std::vector<Rect>& pageSizes);

    Framing m_framing = Framing::Content;
    std::vector<Rect> m_frames;
    std::vector<Rect> m_rules;
    double m_width = 0;
    double m_height = 0;
    double m_deskScale = 1;
};

} // namespace pictavo::document
