#include "cli/ModuleConversion.h"

#include "cli/InProcessModule.h"
#include "convert/OutputNaming.h"

namespace pictavo::cli {

namespace {

batch::FileOutcome notLoaded() {
    batch::FileOutcome outcome;
    outcome.error = "The in-process converter is not loaded";
    return outcome;
}

} // namespace

batch::FileOutcome ModuleConverter::convertFile(const std::string& drawingPath,
                                                const batch::OutputOptions& options,
                                                const CancelToken*) const {
    const auto* engine = InProcessModule::engine();
    return engine ? engine->convertFile(drawingPath, batch::outputBaseName(drawingPath), options)
                  : notLoaded();
}

batch::FileOutcome ModuleConverter::convertToStream(const std::string& drawingPath,
                                                    const batch::OutputOptions& options,
                                                    std::ostream& out) const {
    const auto* engine = InProcessModule::engine();
    return engine ? engine->convertToStream(drawingPath, options, out) : notLoaded();
}

} // namespace pictavo::cli
