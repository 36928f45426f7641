// What pictavo-convert and pictavo-thumbnailer do when they are asked to stop (Ctrl+C, SIGTERM, a
// closed terminal): remove what the run has not finished, then exit with
// 128 + the signal's number.
#pragma once

#include <functional>

namespace pictavo::cli {

class StopSignals {
  public:
    // Blocks SIGINT, SIGTERM and SIGHUP in the calling thread and so in every
    // thread started after it (call it first in main), and waits for them in
    // a thread of its own. cleanUp runs there as ordinary code, not in a
    // signal handler, so it may lock and allocate; the process then ends with
    // _exit while the workers are still running.
    static void watch(std::function<void()> cleanUp);
};

} // namespace pictavo::cli
