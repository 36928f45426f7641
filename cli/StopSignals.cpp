#include "cli/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace pictavo::cli {

namespace {
const char* signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}
} // namespace

void StopSignals::watch(std::function<void()> cleanUp) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Detached: it waits for the whole life of the process.
    std::thread([signals, cleanUp = std::move(cleanUp)] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        cleanUp();
        // Named as started: pictavo-convert and pictavo-thumbnailer share this.
        std::fprintf(stderr, "%s%s: stopped by %s; unfinished files removed\n",
                     ::isatty(fileno(stderr)) ? "\n" : "", program_invocation_short_name, signalName(signal));
        std::fflush(stderr);
        // No exit handlers: the workers are still running and use what they would destroy.
        _exit(128 + signal);
    }).detach();
}

} // namespace pictavo::cli
