/*
 * Checks a conversion against the pictures its drawing stores. Pages with a usable page-area
 * picture are gathered first, then drawn through one call of draw at the reduced pictures' sizes,
 * then scored pair by pair. wanted, previews and ours share their indices, so draw must return its
 * pictures in the order asked for.
 */
#include "previews/StoredPreviewCheck.h"

#include "base/Log.h"
#include "previews/RegionSimilarity.h"

#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>

namespace pictavo {

PreviewCheck comparePages(std::size_t pages, const StoredPageLookup& stored, const PageDrawer& draw) {
    PreviewCheck check;
    std::vector<PagePicture> wanted;
    std::vector<RgbaImage> previews; // of the pages asked for, in order
    for (std::size_t index = 0; index < std::min(pages, PreviewCheck::kMostPages); ++index) {
        StoredPreview preview = stored(static_cast<int>(index) + 1);
        const PageComparison comparison = comparisonFor(preview);
        if (comparison == PageComparison::Unusable)
            logLine("preview of page %zu ignored: %s", index + 1, preview.reason.c_str());
        check.pages.push_back({comparison, 0});
        if (comparison == PageComparison::Compared) {
            RgbaImage reduced = reducedForRegions(preview.image);
            // The size is read before reduced is moved away. Ours must come back in exactly this
            // size, or compareRegions scores the page 0.
            wanted.push_back({index, reduced.width, reduced.height});
            previews.push_back(std::move(reduced));
        }
    }
    // Set even when no page can be compared; compared() tells the two cases apart.
    check.ran = true;
    if (wanted.empty())
        return check;
    std::vector<RgbaImage> ours;
    std::string error;
    if (!draw(wanted, ours, error) || ours.size() != previews.size()) {
        logLine("preview check not made: %s", error.c_str());
        // A fresh result has ran false and no pages, so the zeros still standing in check are not
        // taken for incomplete pages.
        return {};
    }
    for (std::size_t i = 0; i < ours.size(); ++i)
        check.pages[wanted[i].index].similarity = compareRegions(ours[i], previews[i]).similarity;
    return check;
}

PreviewCheck checkStoredPreviews(const std::string& drawingPath, std::size_t pages, const PageDrawer& draw) {
    librevenge::RVNGFileStream file(drawingPath.c_str());
    const StoredPreviews stored(file);
    return comparePages(
        pages, [&](int page) { return stored.page(page); }, draw);
}

} // namespace pictavo
