// The module's side of ThumbnailEngine.h.
#include "cli/ThumbnailEngine.h"

#include "render/Drawing.h"
#include "worker/child/ParentImageStore.h"

#include <algorithm>

namespace pictavo::cli {

namespace {

// A parent that no longer answers for the images: the thumbnail cannot be made.
constexpr int kExitParentLost = 4;

bool paintFirstPage(const std::string& path, int size, int channel, const std::string& imageFolder,
                    render::ImageBuffer& out, std::string& error) {
    // This process is the sandboxed one: Drawing::open parses here.
    useParentImageStore(channel, imageFolder, kExitParentLost);
    ConversionError conversionError;
    const auto drawing =
        render::Drawing::open(path, conversionError, render::Drawing::Prepare::Nothing, Framing::Page);
    if (!drawing) {
        error = conversionError.description;
        return false;
    }
    const Rect page = drawing->pageContentBox(0);
    const double longer = std::max(page.width, page.height);
    if (!(longer > 0)) {
        error = "the first page has no size";
        return false;
    }
    return drawing->renderPage(0, size / longer, false, out, error);
}

constexpr ThumbnailEngine kEngine{paintFirstPage};

} // namespace

} // namespace pictavo::cli

extern "C" __attribute__((visibility("default"))) const pictavo::cli::ThumbnailEngine*
pictavo_thumbnail_engine(unsigned version) {
    return version == pictavo::cli::ThumbnailEngine::kVersion ? &pictavo::cli::kEngine : nullptr;
}
