// The entry point of the in-process module (see InProcessEngine.h). Built into the module only.
#include "convert/InProcessEngine.h"

#include "base/FileWriting.h"
#include "base/Log.h"
#include "base/PendingFiles.h"
#include "convert/PaintingModule.h"
#include "core/TMPManager.h"

#include <filesystem>

namespace pictavo::convert {

namespace {

// The renderer is loaded only for the outputs that paint.
const ModulePainter painter;

void begin(bool logging) {
    setLoggingEnabled(logging);
    fileCreationMask(); // read before the program's threads start
}

void removeUnfinished() {
    // The image store first: a save half-way through records its file with the pending files, which then
    // hold every thread that would write more.
    TMPManager::sharedManager().removeFolderAndHold();
    PendingFiles::shared().removeAllAndHold();
    PaintingModule::removeUnfinished();
}

void finish() {
    if (const auto& folder = TMPManager::sharedManager().directory(); !folder.empty()) {
        std::error_code ec;
        std::filesystem::remove(folder, ec);
    }
}

// pictavo-convert stops a run by its signals (removeUnfinished), not drawing by drawing.
FileOutcome convertFile(const std::string& drawingPath, const std::string& baseName,
                        const OutputOptions& options) {
    return convertFileInProcess(drawingPath, baseName, options, painter);
}

FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options, std::ostream& out) {
    return convertToStreamInProcess(drawingPath, options, painter, out);
}

const InProcessEngine kEngine{begin, convertFile, convertToStream, removeUnfinished, finish};

} // namespace

} // namespace pictavo::convert

extern "C" __attribute__((visibility("default"))) const pictavo::convert::InProcessEngine*
pictavo_in_process_engine(unsigned version) {
    return version == pictavo::convert::InProcessEngine::kVersion ? &pictavo::convert::kEngine : nullptr;
}
