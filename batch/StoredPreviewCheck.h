// The check of a conversion against the pictures the drawing stores of its pages (PreviewCheck.h), run
// where the drawing was converted: in its worker, or in this process when workers are off. The stored
// pictures are read from the drawing file itself; the renderer is loaded only when there is a page-area
// picture to compare with.
#pragma once

#include "PreviewCheck.h"

#include <cstddef>
#include <string>

namespace pictavo::render {
class ConvertedDrawing;
}

namespace pictavo::batch {

// Each of the first pages pages of drawing, converted from the file at drawingPath. Not ran when the
// pages could not be drawn (said in the log).
PreviewCheck checkStoredPreviews(const std::string& drawingPath, const render::ConvertedDrawing& drawing,
                                 std::size_t pages);

} // namespace pictavo::batch
