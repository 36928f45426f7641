/*
 * Renders a list of pages one after another into opaque RGBA pictures, and wraps that as a
 * callable for code that knows nothing of Drawing. The first failure ends the run, and pictures
 * then still holds the pages finished before it.
 */
#include "render/PagePictures.h"

#include "base/CancelToken.h"
#include "render/Drawing.h"

namespace pictavo::render {

bool drawPagePictures(const Drawing& drawing, const std::vector<PagePicture>& pages,
                      std::vector<RgbaImage>& pictures, std::string& error, const CancelToken* cancel) {
    pictures.clear();
    for (const PagePicture& page : pages) {
        // Looked at between pages only; a page already being drawn is finished first.
        if (cancel && cancel->cancelled()) {
            error = "cancelled";
            return false;
        }
        if (page.width > StoredPreviews::kMostSide || page.height > StoredPreviews::kMostSide) {
            error = "no picture of that size";
            return false;
        }
        ImageBuffer buffer;
        if (!drawing.renderPageAreaAt(page.index, page.width, page.height, buffer, error))
            return false;
        pictures.push_back(opaqueRgbaOf(buffer));
    }
    return true;
}

PageDrawer pageDrawerOf(const Drawing& drawing, const CancelToken* cancel) {
    // The drawing is captured by reference and cancel as a plain pointer, so both must live as
    // long as the returned function.
    return [&drawing, cancel](const std::vector<PagePicture>& pages, std::vector<RgbaImage>& pictures,
                              std::string& error) {
        return drawPagePictures(drawing, pages, pictures, error, cancel);
    };
}

} // namespace pictavo::render
