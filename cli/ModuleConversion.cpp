// pictavo-convert's convertFile and convertToStream (see FileConversion.h): in a worker, or, with workers
// off (--no-sandbox), in the in-process module that main loaded.
#include "convert/FileConversion.h"
#include "cli/InProcessModule.h"
#include "convert/OutputNaming.h"
#include "worker/host/WorkerExport.h"
#include "worker/host/WorkerProcess.h"

namespace pictavo::batch {

namespace {

FileOutcome notLoaded() {
    FileOutcome outcome;
    outcome.error = "The in-process converter is not loaded";
    return outcome;
}

} // namespace

// The module's conversions are not cancelled: pictavo-convert stops them through its signals.
FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options,
                        const CancelToken* cancel) {
    if (WorkerProcess::enabled())
        return convertInWorker(drawingPath, options, nullptr, cancel);
    const auto* engine = cli::InProcessModule::engine();
    return engine ? engine->convertFile(drawingPath, outputBaseName(drawingPath), options) : notLoaded();
}

FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options, std::ostream& out) {
    if (WorkerProcess::enabled())
        return convertInWorker(drawingPath, options, &out);
    const auto* engine = cli::InProcessModule::engine();
    return engine ? engine->convertToStream(drawingPath, options, out) : notLoaded();
}

} // namespace pictavo::batch
