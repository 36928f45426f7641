// pictavo-convert's converter for --no-sandbox: the in-process module that main loaded
// (InProcessModule.h), so that the program itself links no converter and starts without its libraries.
#pragma once

#include "convert/FileConversion.h"

namespace pictavo::cli {

// The module's conversions are not cancelled: pictavo-convert stops them through its signals.
class ModuleConverter final : public convert::FileConverter {
  public:
    convert::FileOutcome convertFile(const std::string& drawingPath, const convert::OutputOptions& options,
                                     const CancelToken* cancel = nullptr) const override;
    convert::FileOutcome convertToStream(const std::string& drawingPath,
                                         const convert::OutputOptions& options,
                                         std::ostream& out) const override;
};

} // namespace pictavo::cli
