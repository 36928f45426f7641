// Loads the in-process converter (pictavo-in-process.so, see convert/InProcessEngine.h) for --no-sandbox, so
// that pictavo-convert itself starts without libcdr and the render libraries, which only its workers need.
#pragma once

#include "convert/InProcessEngine.h"

#include <string>

namespace pictavo::cli {

class InProcessModule {
  public:
    // Where the module is: beside this program, ../libexec/pictavo beside it, or the build tree's.
    // Empty when none is there.
    static std::string path();

    // Loads the module and begins it (before the program starts threads). False with a message for
    // people when it cannot be loaded.
    static bool load(bool logging, std::string& error);

    // The loaded module's calls; null before load.
    static const convert::InProcessEngine* engine();
};

} // namespace pictavo::cli
