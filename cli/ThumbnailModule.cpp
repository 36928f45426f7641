/*
 * Locates the renderer module and fetches its engine table through moduleEngine, giving each way
 * of failing its own message.
 */
#include "cli/ThumbnailModule.h"

#include "base/ModulePath.h"

namespace pictavo::cli {

// pictavo-thumbnailer also calls this before its sandbox goes up, to keep the module's folder
// readable for load.
std::string ThumbnailModule::path() {
#ifdef PICTAVO_THUMBNAIL_BUILD_PATH
    return modulePath("pictavo-thumbnail.so", PICTAVO_THUMBNAIL_BUILD_PATH);
#else
    return modulePath("pictavo-thumbnail.so", nullptr);
#endif
}

const ThumbnailEngine* ThumbnailModule::load(std::string& error) {
    const std::string module = path();
    if (module.empty()) {
        error = "the renderer pictavo-thumbnail.so is not installed";
        return nullptr;
    }
    std::string loadError;
    const ThumbnailEngine* engine = moduleEngine<ThumbnailEngine>(module, loadError);
    // No engine and an empty loadError is reported as a version mismatch.
    if (!engine)
        error = loadError.empty()
                    ? "the renderer " + module + " belongs to another version of pictavo-thumbnailer"
                    : "cannot load the renderer: " + loadError;
    return engine;
}

} // namespace pictavo::cli
