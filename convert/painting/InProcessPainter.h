// The painter of a program that links the renderer: the document view over librsvg and cairo, in this
// process (the application, the tests, and the renderer's module itself).
#pragma once

#include "convert/Painter.h"

namespace pictavo::convert {

class InProcessPainter final : public Painter {
  public:
    bool paint(const PaintRequest& request, FileOutcome& outcome) const override;
    bool drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                   std::string& error) const override;
};

} // namespace pictavo::convert
