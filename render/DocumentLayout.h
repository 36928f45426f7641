// Where the pages and the rules between them sit in the document view.
#pragma once

#include "Rect.h"

#include <vector>

namespace pictavo::render {

// The converted document lays out in a browser as a body with its default 8px margin holding the pages one
// under the other, each page on a line of its own, with an <hr/> (default margins of 8px above and below,
// a 2px inset rule spanning the body) between consecutive pages. The document view's size follows from that.
class DocumentLayout {
  public:
    static constexpr double kBodyMargin = 8;
    static constexpr double kRuleMargin = 8;
    static constexpr double kRuleThickness = 2;
    // The rule's inset border as browsers draw <hr/>: its upper half darker, its lower half lighter grey.
    static constexpr int kRuleDarkGrey = 154;
    static constexpr int kRuleLightGrey = 238;

    DocumentLayout() = default;
    // pageSizes: width and height of each shown page, in document order (an empty page is 0 by 0).
    explicit DocumentLayout(const std::vector<Rect>& pageSizes);

    const std::vector<Rect>& pageFrames() const { return frames_; }
    const std::vector<Rect>& rules() const { return rules_; }
    double width() const { return width_; }
    double height() const { return height_; }

  private:
    std::vector<Rect> frames_;
    std::vector<Rect> rules_;
    double width_ = 0;
    double height_ = 0;
};

} // namespace pictavo::render
