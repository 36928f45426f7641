// Loads the renderer's module (pictavo-painting.so, see PaintingEngine.h) for the outputs that paint, in the
// processes that convert without it: the worker and the in-process module, which paint with ModulePainter.
#pragma once

#include "convert/PaintingEngine.h"

#include <string>

namespace pictavo::convert {

class PaintingModule {
  public:
    // Where the module is: beside this program, in ../libexec/pictavo beside it, or the build tree's.
    // Empty when none is there.
    static std::string path();

    // Loads the module once; later calls return what the first one did. Thread-safe. False with a message
    // for people when it cannot be loaded.
    static bool load(std::string& error);

    // The loaded module's calls; null before a successful load.
    static const PaintingEngine* engine();

    // The module's removeUnfinished, when it is loaded.
    static void removeUnfinished();
};

// Paints through the module, which it loads on first use.
class ModulePainter final : public Painter {
  public:
    bool paint(const PaintRequest& request, FileOutcome& outcome) const override;
    bool drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                   std::string& error) const override;
};

} // namespace pictavo::convert
