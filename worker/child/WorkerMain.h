// One conversion worker's whole life once its descriptors are in place (the drawing on 3, the message
// socket on 4): its limits, its sandbox and the mode its arguments name. pictavo-worker runs it as a
// program of its own, and each child of the fork server runs it after the fork.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pictavo::worker {

// arguments: what follows the program's name (see pictavo-worker.cpp). forkServer: the fork server's
// process id when this is one of its children, which then stands for the --parent it was given.
// Returns the exit status.
int workerMain(const std::vector<std::string>& arguments, pid_t forkServer = 0);

} // namespace pictavo::worker
