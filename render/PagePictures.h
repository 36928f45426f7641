// Pages of a drawing drawn as small pictures for the conversion check (previews/StoredPreviewCheck.h):
// each page as page framing shows it, stretched to the size of the drawing's own picture of it.
#pragma once

#include "base/RgbaImage.h"
#include "previews/StoredPreviewCheck.h"

#include <string>
#include <vector>

namespace pictavo {
class CancelToken;
}

namespace pictavo::render {

class Drawing;

// One opaque picture per page asked for, in order, or false with a message: a page that cannot be painted,
// one larger than any stored picture, or cancel (may be null) cancelled. Any thread.
bool drawPagePictures(const Drawing& drawing, const std::vector<PagePicture>& pages,
                      std::vector<RgbaImage>& pictures, std::string& error,
                      const CancelToken* cancel = nullptr);

// The same as a PageDrawer over drawing, which must outlive it.
PageDrawer pageDrawerOf(const Drawing& drawing, const CancelToken* cancel = nullptr);

} // namespace pictavo::render
