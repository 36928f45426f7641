/*
 * Finds and loads the in-process converter once and keeps its table of calls in an atomic pointer
 * that the whole process shares. load sets the pointer and engine reads it, so load has to succeed
 * first.
 */
#include "cli/InProcessModule.h"

#include "base/ModulePath.h"

#include <atomic>

namespace pictavo::cli {

namespace {

std::atomic<const convert::InProcessEngine*> loaded{nullptr};

} // namespace

std::string InProcessModule::path() {
#ifdef PICTAVO_IN_PROCESS_BUILD_PATH
    return modulePath("pictavo-in-process.so", PICTAVO_IN_PROCESS_BUILD_PATH);
#else
    return modulePath("pictavo-in-process.so", nullptr);
#endif
}

bool InProcessModule::load(bool logging, std::string& error) {
    // A later call changes nothing, and its logging argument is ignored.
    if (loaded.load())
        return true;
    const std::string module = path();
    if (module.empty()) {
        error = "the in-process converter pictavo-in-process.so is not installed";
        return false;
    }
    std::string loadError;
    const convert::InProcessEngine* engine = moduleEngine<convert::InProcessEngine>(module, loadError);
    if (!engine) {
        error = loadError.empty()
                    ? "the in-process converter " + module + " belongs to another version of pictavo-convert"
                    : "cannot load the in-process converter: " + loadError;
        return false;
    }
    // Begun before it is stored, so that engine never hands out a converter that has not begun.
    engine->begin(logging);
    loaded.store(engine);
    return true;
}

const convert::InProcessEngine* InProcessModule::engine() {
    return loaded.load();
}

} // namespace pictavo::cli
