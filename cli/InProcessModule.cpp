#include "InProcessModule.h"

#include "ModulePath.h"

#include <atomic>
#include <dlfcn.h>

namespace pictavo::cli {

namespace {

std::atomic<const batch::InProcessEngine*> loaded{nullptr};

} // namespace

std::string InProcessModule::path() {
#ifdef PICTAVO_IN_PROCESS_BUILD_PATH
    return modulePath("pictavo-in-process.so", PICTAVO_IN_PROCESS_BUILD_PATH);
#else
    return modulePath("pictavo-in-process.so", nullptr);
#endif
}

bool InProcessModule::load(bool logging, std::string& error) {
    if (loaded.load())
        return true;
    const std::string module = path();
    if (module.empty()) {
        error = "the in-process converter pictavo-in-process.so is not installed";
        return false;
    }
    // Never unloaded: conversions hold its code until the program ends.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = std::string("cannot load the in-process converter: ") + ::dlerror();
        return false;
    }
    const auto entry =
        reinterpret_cast<batch::InProcessEngineEntry>(::dlsym(handle, batch::InProcessEngine::kEntryName));
    const batch::InProcessEngine* engine = entry ? entry(batch::InProcessEngine::kVersion) : nullptr;
    if (!engine) {
        error = "the in-process converter " + module + " belongs to another version of pictavo-convert";
        return false;
    }
    engine->begin(logging);
    loaded.store(engine);
    return true;
}

const batch::InProcessEngine* InProcessModule::engine() {
    return loaded.load();
}

} // namespace pictavo::cli
