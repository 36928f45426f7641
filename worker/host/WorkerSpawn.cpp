#include "worker/host/WorkerSpawn.h"

#include "worker/host/WorkerEnvironment.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace pictavo {

int spawnWorkerProgram(const std::string& program, std::vector<std::string> argv,
                       const std::vector<std::pair<int, int>>& descriptors, pid_t& pid) {
    std::vector<char*> argvPointers;
    for (auto& argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int highest = 2;
    bool standardError = false;
    for (const auto& [from, to] : descriptors) {
        posix_spawn_file_actions_adddup2(&actions, from, to);
        highest = std::max(highest, to);
        standardError = standardError || to == 2;
    }
    // Never the caller's: a terminal there is one a worker could act on.
    if (!standardError)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Descriptors of other workers and of the toolkit stay out of this one.
    posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A session of its own: no controlling terminal to act on, and out of reach of the terminal's signals,
    // which the caller handles for it.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    WorkerEnvironment environment(environ);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argvPointers.data(),
                                    environment.pointers());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

} // namespace pictavo
