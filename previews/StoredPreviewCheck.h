// The check of a conversion against the pictures the drawing stores of its pages (PreviewCheck.h), run
// where the drawing was converted: in its worker, or in this process when workers are off. The stored
// pictures are read from the drawing file itself; the renderer is loaded only when there is a page-area
// picture to compare with.
#pragma once

#include "convert/PaintedOutput.h"
#include "previews/PreviewCheck.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pictavo::render {
class ConvertedDrawing;
}

namespace pictavo::batch {

// Each of the first pages pages of drawing, converted from the file at drawingPath. Not ran when the
// pages could not be drawn (said in the log).
PreviewCheck checkStoredPreviews(const std::string& drawingPath, const render::ConvertedDrawing& drawing,
                                 std::size_t pages);

// Draws the pages asked for, one picture each in order, or false with a message.
using PageDrawer = std::function<bool(const std::vector<PagePicture>& pages, std::vector<RgbaImage>& pictures,
                                      std::string& error)>;

// The same with the pages drawn by draw: an output's own view when it can draw them, which spares loading
// the pages a second time.
PreviewCheck checkStoredPreviews(const std::string& drawingPath, std::size_t pages, const PageDrawer& draw);

} // namespace pictavo::batch
