// Where a page's content actually paints: its geometry box grown by whatever reaches beyond it (half of an
// outline on the edge, arrow heads, shadows).
#pragma once

#include "base/Rect.h"

#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace pictavo::render {

class PaintedExtent {
  public:
    // The box of the element with the given id ("#rootGroup") in the document's user units, rendered with
    // the given viewport: its geometry box (shapes without stroke, painted or not, as getBBox gives it)
    // united with everything it paints. False with a message when librsvg cannot measure the element.
    // mayFilter false promises that nothing in the document uses a filter, which lets a page whose
    // outlines stay inside its geometry box go without painting it once more.
    static bool measure(RsvgHandle* handle, const char* elementId, const Rect& viewport, Rect& box,
                        std::string& error, bool mayFilter = true);
};

} // namespace pictavo::render
