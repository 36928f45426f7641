/*
 * Forwards both kinds of conversion to the engine of the in-process module, which is asked for
 * again at each call and not kept. Without an engine the caller gets an outcome carrying an error
 * message instead of a null dereference.
 */
#include "cli/ModuleConversion.h"

#include "cli/InProcessModule.h"
#include "convert/OutputNaming.h"

namespace pictavo::cli {

namespace {

convert::FileOutcome notLoaded() {
    convert::FileOutcome outcome;
    outcome.error = "The in-process converter is not loaded";
    return outcome;
}

} // namespace

convert::FileOutcome ModuleConverter::convertFile(const std::string& drawingPath,
                                                  const convert::OutputOptions& options,
                                                  const CancelToken*) const {
    const auto* engine = InProcessModule::engine();
    // The output's base name is worked out here from the drawing's path; the stream variant passes
    // none.
    return engine ? engine->convertFile(drawingPath, convert::outputBaseName(drawingPath), options)
                  : notLoaded();
}

convert::FileOutcome ModuleConverter::convertToStream(const std::string& drawingPath,
                                                      const convert::OutputOptions& options,
                                                      std::ostream& out) const {
    const auto* engine = InProcessModule::engine();
    return engine ? engine->convertToStream(drawingPath, options, out) : notLoaded();
}

} // namespace pictavo::cli
