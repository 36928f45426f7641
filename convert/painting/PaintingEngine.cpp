// The entry point of the renderer's module (see convert/PaintingEngine.h). Built into the module only.
#include "convert/PaintingEngine.h"
#include "convert/painting/InProcessPainter.h"

#include "base/Log.h"
#include "base/PendingFiles.h"
#include "core/TMPManager.h"
#include "fonts/FontConfiguration.h"

#include <mutex>

namespace pictavo::convert {

namespace {

const InProcessPainter painter;

// fontconfig's configuration with our table of free faces, and its font caches.
void loadSharedState() {
    fonts::FontConfiguration::install();
}

// The images are in the loader's store: this copy of the store only names its folder, which pages may load
// files from, and never makes a folder of its own.
void nameStore(const std::string& imageFolder) {
    static std::once_flag storeNamed;
    std::call_once(storeNamed, [&] {
        TMPManager::useRemoteStore(
            imageFolder, [](const unsigned char*, std::size_t) { return std::optional<std::string>(); });
    });
}

bool paint(const PaintRequest& request, FileOutcome& outcome) {
    nameStore(request.imageFolder);
    setLoggingEnabled(request.logging);
    FileSink::use(request.fileSink);
    return painter.paint(request, outcome);
}

bool drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures, std::string& error) {
    nameStore(request.imageFolder);
    setLoggingEnabled(request.logging);
    return painter.drawPages(request, pictures, error);
}

void removeUnfinished() {
    PendingFiles::shared().removeAllAndHold();
}

const PaintingEngine kEngine{loadSharedState, paint, drawPages, removeUnfinished};

} // namespace

} // namespace pictavo::convert

extern "C" __attribute__((visibility("default"))) const pictavo::convert::PaintingEngine*
pictavo_painting_engine(unsigned version) {
    return version == pictavo::convert::PaintingEngine::kVersion ? &pictavo::convert::kEngine : nullptr;
}
