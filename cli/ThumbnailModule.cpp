#include "ThumbnailModule.h"

#include "ModulePath.h"

#include <dlfcn.h>

namespace pictavo::cli {

const ThumbnailEngine* ThumbnailModule::load(std::string& error) {
#ifdef PICTAVO_THUMBNAIL_BUILD_PATH
    const std::string module = modulePath("pictavo-thumbnail.so", PICTAVO_THUMBNAIL_BUILD_PATH);
#else
    const std::string module = modulePath("pictavo-thumbnail.so", nullptr);
#endif
    if (module.empty()) {
        error = "the renderer pictavo-thumbnail.so is not installed";
        return nullptr;
    }
    // Never unloaded: the process ends once the thumbnail is painted.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = std::string("cannot load the renderer: ") + ::dlerror();
        return nullptr;
    }
    const auto entry = reinterpret_cast<ThumbnailEngineEntry>(::dlsym(handle, ThumbnailEngine::kEntryName));
    const ThumbnailEngine* engine = entry ? entry(ThumbnailEngine::kVersion) : nullptr;
    if (!engine)
        error = "the renderer " + module + " belongs to another version of pictavo-thumbnailer";
    return engine;
}

} // namespace pictavo::cli
