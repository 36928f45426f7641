/*
 * Loads the renderer's shared module on first need and forwards painting calls to its table of
 * functions. The outcome of the single attempt is kept in process-wide state, a table pointer on
 * success or a message on failure, so a failed load is not tried again. Painting goes through load
 * first, and the table is used only once that has returned true.
 */
#include "convert/PaintingModule.h"

#include "base/ModulePath.h"

#include <atomic>
#include <mutex>

namespace pictavo::convert {

namespace {

std::atomic<const PaintingEngine*> loaded{nullptr};
std::mutex loadMutex;
std::string loadError; // of the first load, under loadMutex
bool tried = false;

const PaintingEngine* open(std::string& error) {
    const std::string module = PaintingModule::path();
    if (module.empty()) {
        error = "The renderer pictavo-painting.so is not installed";
        return nullptr;
    }
    // Hides the file-level loadError, which error refers to when load calls. Left empty by a
    // failed load, it selects the message about another version.
    std::string loadError;
    const PaintingEngine* engine = moduleEngine<PaintingEngine>(module, loadError);
    if (!engine)
        error = loadError.empty() ? "The renderer " + module + " belongs to another version of Pictavo"
                                  : "Cannot load the renderer: " + loadError;
    return engine;
}

} // namespace

std::string PaintingModule::path() {
#ifdef PICTAVO_PAINTING_BUILD_PATH
    return modulePath("pictavo-painting.so", PICTAVO_PAINTING_BUILD_PATH);
#else
    return modulePath("pictavo-painting.so", nullptr);
#endif
}

bool PaintingModule::load(std::string& error) {
    // Once the table is stored, callers skip the lock and error keeps what it held.
    if (loaded.load())
        return true;
    std::lock_guard lock(loadMutex);
    if (!tried) {
        tried = true;
        loaded.store(open(loadError));
    }
    // Threads that waited for the lock, and later callers after a failure, get the first attempt's
    // message.
    error = loadError;
    return loaded.load() != nullptr;
}

const PaintingEngine* PaintingModule::engine() {
    return loaded.load();
}

void PaintingModule::removeUnfinished() {
    if (const auto* engine = loaded.load())
        engine->removeUnfinished();
}

bool ModulePainter::paint(const PaintRequest& request, FileOutcome& outcome) const {
    if (!PaintingModule::load(outcome.error))
        return false;
    return PaintingModule::engine()->paint(request, outcome);
}

bool ModulePainter::drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                              std::string& error) const {
    if (!PaintingModule::load(error))
        return false;
    return PaintingModule::engine()->drawPages(request, pictures, error);
}

} // namespace pictavo::convert
