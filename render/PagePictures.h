// How much our pages look like the drawing's own pictures of them (the page-area previews the authoring
// application stores): each page drawn in page framing at its picture's size and compared in grey. A page
// that looks too little like its picture lost content that the reader could not read.
#pragma once

#include "previews/PreviewCheck.h"
#include "previews/PreviewSimilarity.h"
#include "previews/StoredPreviews.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace pictavo {
class CancelToken;
}

namespace pictavo::render {

class Drawing;

struct PageLikeness {
    std::size_t index = 0; // 0 for the first page
    double similarity = 0; // grey SSIM, 0 … 1
    bool looksIncomplete() const { return similarity < PreviewCheck::kThreshold; }
};

// Page index of drawing stretched to exactly width × height pixels, on white, as grey levels; null with a
// message when it cannot be painted. Meant for a drawing in page framing, whose pages are their page
// rectangles as the previews are. Any thread.
GreyImage pageInGrey(const Drawing& drawing, std::size_t index, int width, int height, std::string& error);

// Every page of a page-framed drawing that has a page-area picture among previews (keyed by page number,
// 1 for the first), compared with it, in page order. Pictures of the whole drawing, of pages the drawing
// does not have, and pages that cannot be painted are left out. Once cancel (may be null) is cancelled no
// further page is drawn. Any thread.
std::vector<PageLikeness> compareWithPreviews(const Drawing& drawing,
                                              const std::map<int, StoredPreview>& previews,
                                              const CancelToken* cancel = nullptr);

} // namespace pictavo::render
