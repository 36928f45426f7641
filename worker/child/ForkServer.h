// The fork server: one pictavo-worker per run of the program, started with the libraries already loaded,
// that forks a new child for every drawing instead of the program starting a new worker each time. Each
// child gets its drawing and message socket as descriptors 3 and 4, then applies its limits and its
// sandbox and converts exactly as a worker started on its own does (WorkerMain); one child never
// converts a second drawing.
//
// While it has nothing to do the server forks the next child ahead of its drawing (a spare, which waits
// for its request on a socket of its own), so that the fork and the child's first steps are not on the
// drawing's way; one that is asked for while no spare is ready is forked at once.
//
// The server itself converts nothing and stays single-threaded, so that a fork copies a whole process.
// It reports each child's process id and, once it has reaped it, its wait status on the request's status
// socket; a kill request there, or the parent closing it, kills the child. When the parent closes the
// request socket (it ended, however) the server kills its children and ends.
//
// A painting server loads the renderer's module (pictavo-painting.so) as it starts, and fontconfig's state
// with the rest of the shared state, so that its children paint without loading either; a plain server
// never loads them, so that its children never map them.
#pragma once

#include "worker/wire/WorkerKind.h"

namespace pictavo::worker {

class ForkServer {
  public:
    // Serves the requests on kForkServerFd until the parent is gone. Returns the exit status.
    static int serve(WorkerKind kind);
};

} // namespace pictavo::worker
