// A drawing converted into its output files (or onto a stream) by a worker process: the worker parses
// and exports, and sends each file it makes over its socket, since it may write nothing by path; this
// process saves the images it sends into the image store, writes the files into a private folder it makes
// inside the output folder, and then publishes them under their free names, exactly as an export in this
// process names them.
#pragma once

#include "convert/FileConversion.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pictavo {

// stream null: into options.folder; else onto the stream (options.folder is not used). cancel (may be
// null) kills the worker once cancelled: the outcome is then stopped, with nothing written.
convert::FileOutcome exportInWorker(const std::string& drawingPath, const convert::OutputOptions& options,
                                    std::ostream* stream, const CancelToken* cancel = nullptr);

// The converter of a program that converts every drawing in a worker (the batch window, pictavo-convert).
class WorkerConverter final : public convert::FileConverter {
  public:
    convert::FileOutcome convertFile(const std::string& drawingPath, const convert::OutputOptions& options,
                                     const CancelToken* cancel = nullptr) const override {
        return exportInWorker(drawingPath, options, nullptr, cancel);
    }
    convert::FileOutcome convertToStream(const std::string& drawingPath,
                                         const convert::OutputOptions& options,
                                         std::ostream& out) const override {
        return exportInWorker(drawingPath, options, &out);
    }
};

} // namespace pictavo
