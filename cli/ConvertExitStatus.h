// pictavo-convert's exit statuses besides 0 (every drawing converted) and a stop signal's 128 + its number.
#pragma once

namespace pictavo::cli {

// A drawing that was not converted, a folder that could not be read, an output that could not be made or
// written, or the in-process module that could not be loaded.
inline constexpr int kExitFailed = 1;
// A command line it does not take.
inline constexpr int kExitUsage = 2;

} // namespace pictavo::cli
