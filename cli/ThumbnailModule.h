// Loads the thumbnailer's renderer (pictavo-thumbnail.so, see ThumbnailEngine.h) in the process that makes
// a thumbnail, once it knows the drawing's own preview will not do.
#pragma once

#include "cli/ThumbnailEngine.h"

#include <string>

namespace pictavo::cli {

class ThumbnailModule {
  public:
    // Where the module is, or empty when it is not installed.
    static std::string path();
    // The loaded module's calls, or null with a message for people when it cannot be loaded.
    static const ThumbnailEngine* load(std::string& error);
};

} // namespace pictavo::cli
