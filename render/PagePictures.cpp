#include "previews/PageLikeness.h"

#include "base/CancelToken.h"
#include "render/Drawing.h"
#include "base/Log.h"

namespace pictavo::render {

GreyImage pageInGrey(const Drawing& drawing, std::size_t index, int width, int height, std::string& error) {
    if (width > StoredPreviews::kMostSide || height > StoredPreviews::kMostSide) {
        error = "no picture of that size";
        return {};
    }
    ImageBuffer buffer;
    if (!drawing.renderPageAreaAt(index, width, height, buffer, error))
        return {};
    return greyOnWhite(opaqueRgbaOf(buffer));
}

std::vector<PageLikeness> compareWithPreviews(const Drawing& drawing,
                                              const std::map<int, StoredPreview>& previews,
                                              const CancelToken* cancel) {
    std::vector<PageLikeness> likeness;
    for (const auto& [page, preview] : previews) {
        if (cancel && cancel->cancelled())
            break;
        if (page < 1 || static_cast<std::size_t>(page) > drawing.pageCount() ||
            preview.problem != PreviewProblem::None || preview.framing != PreviewFraming::Page ||
            !preview.image.isWhole())
            continue;
        const std::size_t index = static_cast<std::size_t>(page) - 1;
        std::string error;
        const GreyImage ours = pageInGrey(drawing, index, preview.image.width, preview.image.height, error);
        if (ours.isNull()) {
            logLine("page %d could not be compared with its preview: %s", page, error.c_str());
            continue;
        }
        likeness.push_back({index, greySsim(greyOnWhite(preview.image), ours)});
    }
    return likeness;
}

} // namespace pictavo::render
