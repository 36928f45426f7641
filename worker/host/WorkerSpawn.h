// Starts pictavo-worker as a program of its own: standard input and output on /dev/null (standard
// output may carry the whole program's output), standard error too unless a descriptor is given for it,
// the given descriptors moved to their numbers and every
// other one closed, in a session of its own (without a controlling terminal), the signals the parent catches
// back at their defaults and none blocked, and the worker's environment.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace pictavo {

// descriptors: (this process's descriptor, its number in the worker), in ascending order of the latter;
// everything above the last is closed. Returns 0 with pid set, or an errno value.
int spawnWorkerProgram(const std::string& program, std::vector<std::string> argv,
                       const std::vector<std::pair<int, int>>& descriptors, pid_t& pid);

} // namespace pictavo
