// The renderer as a module of its own (pictavo-painting.so): the document view over librsvg, cairo, pango
// and fontconfig, with the outputs that paint (Painter.h). The worker and the in-process module load
// it only for those outputs, so that a conversion to XHTML, or to an SVG document whose pages need no
// measuring, never maps those libraries. The module is a copy of the painting code with its own logging
// switch and unfinished-files list, which the loader reaches through these calls.
#pragma once

#include "convert/Painter.h"

namespace pictavo::convert {

struct PaintingEngine {
    // Bumped whenever this struct or the types it passes change: the loader refuses another module.
    static constexpr unsigned kVersion = 4;
    static constexpr const char* kEntryName = "pictavo_painting_engine";

    // For a fork server before it forks painting workers: what each of them would otherwise load for
    // itself (fontconfig's configuration and font caches). Starts no thread.
    void (*loadSharedState)();
    // InProcessPainter::paint in the module.
    bool (*paint)(const PaintRequest& request, FileOutcome& outcome);
    // InProcessPainter::drawPages in the module.
    bool (*drawPages)(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                      std::string& error);
    // For a process that is stopped: removes the files of the outputs not finished, and lets no painting
    // make new ones.
    void (*removeUnfinished)();
};

// The module's C entry point: its table when version is the one it was built with, else null.
using PaintingEngineEntry = const PaintingEngine* (*)(unsigned version);

} // namespace pictavo::convert
