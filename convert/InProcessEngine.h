// The in-process converter as a module of its own (pictavo-in-process.so), for pictavo-convert: its
// drawings are converted in workers, and it loads the converter with its libraries (libcdr, libxml2 …) only
// for the unsafe --no-sandbox; the module in turn loads the renderer (librsvg, cairo, pango …) only for the
// outputs that paint (PaintingModule.h). The module is a copy of the converter with its own
// image store, unfinished-files list and logging switch, which the program reaches through these calls.
#pragma once

#include "convert/FileConversion.h"

#include <iosfwd>
#include <string>

namespace pictavo::convert {

struct InProcessEngine {
    // Bumped whenever this struct or the types it passes change: the program refuses another module.
    static constexpr unsigned kVersion = 3;
    static constexpr const char* kEntryName = "pictavo_in_process_engine";

    // Once, before any conversion and before the program starts its threads.
    void (*begin)(bool logging);
    FileOutcome (*convertFile)(const std::string& drawingPath, const std::string& baseName,
                               const OutputOptions& options);
    FileOutcome (*convertToStream)(const std::string& drawingPath, const OutputOptions& options,
                                   std::ostream& out);
    // For a program that is stopped: removes the files of the drawings not finished and the image store's
    // folder, and lets no conversion make new ones.
    void (*removeUnfinished)();
    // At the end of a run: removes the image store's folder (the outputs have their own copies).
    void (*finish)();
};

// The module's C entry point: its table when version is the one it was built with, else null.
using InProcessEngineEntry = const InProcessEngine* (*)(unsigned version);

} // namespace pictavo::convert
