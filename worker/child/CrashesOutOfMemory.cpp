#include "worker/child/CrashesOutOfMemory.h"

#include "worker/wire/WorkerProtocol.h"

#include <algorithm>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace pictavo::worker {

#if !PICTAVO_SANITIZE

namespace {

constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGABRT, SIGTRAP};
std::size_t probeBytes = 0;
// Its own stack: a process out of memory may have no room left on its own.
alignas(16) char handlerStack[64 * 1024];

void onCrash(int signal) {
    void* probe = ::mmap(nullptr, probeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        _exit(kExitOutOfMemory);
    ::munmap(probe, probeBytes);
    // As the crash it is: the handler is reset to the default action, and the signal comes again once
    // this returns (a fault repeats by itself).
    ::raise(signal);
}

} // namespace

void reportCrashesOutOfMemory(std::uint64_t limitBytes) {
    if (limitBytes == 0)
        return;
    probeBytes = static_cast<std::size_t>(std::max<std::uint64_t>(limitBytes / 8, std::uint64_t(4) << 20));
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    if (::sigaltstack(&stack, nullptr) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onCrash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashes)
        ::sigaction(signal, &action, nullptr);
}

#else

void reportCrashesOutOfMemory(std::uint64_t) {}

#endif

} // namespace pictavo::worker
