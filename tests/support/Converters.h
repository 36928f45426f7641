// The converters tests convert with: in a worker, as the programs do, and in this process with the
// renderer linked in. For test programs that link the worker's host side and the painting library.
#pragma once

#include "convert/FileConversion.h"
#include "convert/painting/InProcessPainter.h"
#include "worker/host/WorkerExport.h"

namespace testsupport {

inline const pictavo::convert::FileConverter& inWorkers() {
    static const pictavo::WorkerConverter converter;
    return converter;
}

inline const pictavo::convert::FileConverter& inThisProcess() {
    static const pictavo::convert::InProcessPainter painter;
    static const pictavo::convert::InProcessConverter converter{painter};
    return converter;
}

inline const pictavo::convert::FileConverter& converter(bool inWorker) {
    return inWorker ? inWorkers() : inThisProcess();
}

// A drawing converted in a worker.
inline pictavo::convert::FileOutcome convertFile(const std::string& drawingPath,
                                                 const pictavo::convert::OutputOptions& options,
                                                 const pictavo::CancelToken* cancel = nullptr) {
    return inWorkers().convertFile(drawingPath, options, cancel);
}

} // namespace testsupport
