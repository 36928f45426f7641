// The check of a conversion against the pictures the drawing stores of its pages (PreviewCheck.h): the one
// comparison loop, for the conversions (in a worker, or in this process) and for the viewer alike. It draws
// nothing itself: whoever runs it hands it the pages drawn, in page framing at each picture's size, and
// is asked for them only when there is a page-area picture to compare with.
#pragma once

#include "base/RgbaImage.h"
#include "previews/PreviewCheck.h"
#include "previews/StoredPreviews.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pictavo {

// A page to draw for the comparison: stretched to exactly width × height pixels.
struct PagePicture {
    std::size_t index = 0; // 0 for the first page
    int width = 0;
    int height = 0;
};

// Draws the pages asked for, one picture each in order, or false with a message.
using PageDrawer = std::function<bool(const std::vector<PagePicture>& pages, std::vector<RgbaImage>& pictures,
                                      std::string& error)>;

// The stored picture of a page, by page number (1 for the first).
using StoredPageLookup = std::function<StoredPreview(int page)>;

// Each of the first pages pages compared with its stored picture, the pages drawn by draw. Not ran when
// the pages could not be drawn (said in the log).
PreviewCheck comparePages(std::size_t pages, const StoredPageLookup& stored, const PageDrawer& draw);

// The same with the pictures read from the drawing file at drawingPath.
PreviewCheck checkStoredPreviews(const std::string& drawingPath, std::size_t pages, const PageDrawer& draw);

} // namespace pictavo
