// The texts a run of a worker fails with.
#include "worker/host/WorkerVerdict.h"
#include "worker/wire/Refusal.h"

#include "base/ResourceErrors.h"
#include "core/ConversionError.h"
#include "worker/wire/WorkerProtocol.h"

#include <seccomp.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace pictavo {

namespace {

// The order matters: SIGSYS and the refused-call exit status are tested before the general signal
// and exit cases, which would otherwise swallow them and lose the particular reason. An empty
// result means no failure, as for exit status 0.
std::string describeEnd(int status, const WorkerLimits& limits, int refusedCall) {
    const std::string prefix = kWorkerErrorPrefix;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
        return prefix + "the reader's sandbox stopped it for a system call only an attack makes (signal " +
               std::to_string(SIGSYS) + ")";
    // refusedCall is -1 when the number is not known; the text then ends without naming the call.
    if (WIFEXITED(status) && WEXITSTATUS(status) == worker::kExitRefusedCall)
        return prefix + "the reader made a system call its sandbox refuses" +
               (refusedCall >= 0 ? ": " + systemCallName(refusedCall) : std::string());
    if (WIFSIGNALED(status))
        return prefix + "the reader stopped unexpectedly (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) == worker::kExitOutOfMemory)
        return prefix + "more than " + WorkerLimits::sizeText(limits.memoryBytes) + " of memory";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return prefix + "the reader stopped unexpectedly (exit status " +
               std::to_string(WEXITSTATUS(status)) + ")";
    return {};
}

} // namespace

std::string systemCallName(int number) {
    // libseccomp allocates the name and leaves it to the caller to free, or returns null for a
    // number it does not know. The text is a copy, so the name can be freed before returning.
    char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, number);
    const std::string text = name ? std::string(name) + " (" + std::to_string(number) + ")"
                                  : "system call " + std::to_string(number);
    std::free(name);
    return text;
}

std::string runError(WorkerStop stop, const std::string& refusal, int waitStatus, const WorkerLimits& limits,
                     int refusedCall) {
    const std::string prefix = kWorkerErrorPrefix;
    // The stop reason comes before the wait status: a worker killed for one of these reasons would
    // otherwise be described by the signal that killed it.
    switch (stop) {
    case WorkerStop::Cancelled:
        // The cancellation's own text, without the prefix the other failures carry.
        return ConversionError::cancelled().description;
    case WorkerStop::TimedOut:
        return prefix + "took longer than " + WorkerLimits::secondsText(limits.seconds);
    case WorkerStop::TooLarge:
        return prefix + refusalText(Refusal::MoreThanOutput, limits.outputBytes);
    case WorkerStop::Refused:
        return prefix + refusal;
    case WorkerStop::None:
        break;
    }
    return describeEnd(waitStatus, limits, refusedCall);
}

std::string cannotStartError(int error) {
    // An empty text means the error is no lack of resources; only then is strerror's wording used.
    const std::string lack = resourceErrorText(error);
    return lack.empty() ? std::string(kWorkerErrorPrefix) + "cannot start the reader: " + std::strerror(error)
                        : lack + " (the reader could not be started)";
}

} // namespace pictavo
