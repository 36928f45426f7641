// A drawing converted into its output files (or onto a stream) by a worker process: the worker parses
// and exports, writing only into a private folder that this process makes inside the output folder;
// this process saves the images it sends into the image store and then publishes the finished files
// from the private folder under their free names, exactly as an export in this process names them.
#pragma once

#include "convert/FileConversion.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pictavo::batch {

// stream null: into options.folder; else onto the stream (options.folder is not used). cancel (may be
// null) kills the worker once cancelled: the outcome is then stopped, with nothing written.
FileOutcome convertInWorker(const std::string& drawingPath, const OutputOptions& options,
                            std::ostream* stream, const CancelToken* cancel = nullptr);

// The options as the worker's arguments, and back. fromWorkerArguments is false on anything malformed.
std::vector<std::string> toWorkerArguments(const OutputOptions& options);
bool fromWorkerArguments(const std::vector<std::string>& arguments, OutputOptions& options);

} // namespace pictavo::batch
