/*
 * Works out the scale and position of a page on its sheet, either at true size or fitted into the
 * paintable area.
 */
#include "render/PrintPlacement.h"

#include <algorithm>

namespace pictavo::render {

PrintPlacement PrintPlacement::trueSize(double pageWidth, double pageHeight) {
    PrintPlacement placement;
    placement.landscape = isLandscape(pageWidth, pageHeight);
    placement.scale = 1;
    placement.onSheet = {0, 0, pageWidth, pageHeight};
    return placement;
}

PrintPlacement PrintPlacement::fitted(double pageWidth, double pageHeight, const Rect& paintable) {
    PrintPlacement placement;
    placement.landscape = isLandscape(pageWidth, pageHeight);
    // Written as a negated test so that NaN sizes land here too. The scale keeps its default of 1.
    if (!(pageWidth > 0 && pageHeight > 0) || paintable.isEmpty()) {
        // Nothing sensible to fit: print it as it is rather than not at all.
        placement.onSheet = {paintable.x, paintable.y, std::max(pageWidth, 0.0), std::max(pageHeight, 0.0)};
        return placement;
    }
    // The smaller ratio lets both sides fit: a 200 x 100 page in a 400 x 300 area has ratios 2 and
    // 3, so it becomes 400 x 200 with 50 points left above and below.
    placement.scale = std::min(paintable.width / pageWidth, paintable.height / pageHeight);
    const double width = pageWidth * placement.scale, height = pageHeight * placement.scale;
    placement.onSheet = {paintable.x + (paintable.width - width) / 2,
                         paintable.y + (paintable.height - height) / 2, width, height};
    return placement;
}

} // namespace pictavo::render
