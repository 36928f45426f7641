/*
 * Turns a refused system call into one line on stderr and the exit status kExitRefusedCall:
 * reportRefusedCalls installs a SIGSYS handler, which builds the line in a stack buffer, writes it
 * and exits without returning to the call.
 */
#include "worker/child/RefusedCall.h"

#include "worker/wire/WorkerProtocol.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace pictavo::worker {

namespace {

void onRefusedCall(int, siginfo_t* info, void*) {
    char line[96] = "pictavo-worker: ";
    std::size_t length = std::strlen(line);
    const char* words = kRefusedCallWords;
    // Stops at 80 of the 96 bytes, which leaves room for the space, up to ten digits and the
    // newline.
    for (std::size_t i = 0; words[i] != '\0' && length < sizeof line - 16; ++i)
        line[length++] = words[i];
    line[length++] = ' ';
    // The number, unsigned and in decimal, without the library's formatting (which may allocate).
    char digits[12];
    std::size_t count = 0;
    // Lowest digit first, so 41 is stored as 1, 4 and copied out backwards; the test for count ==
    // 0 gives number 0 its one digit.
    for (unsigned number = static_cast<unsigned>(info->si_syscall); count == 0 || number != 0; number /= 10)
        digits[count++] = static_cast<char>('0' + number % 10);
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
    _exit(kExitRefusedCall);
}

} // namespace

bool reportRefusedCalls() {
    struct sigaction action {};
    action.sa_sigaction = onRefusedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGSYS, &action, nullptr) != 0)
        return false;
    sigset_t refused;
    // A SIGSYS the kernel forces while it is blocked kills the process without running the
    // handler, and a blocked mask is inherited over fork and exec.
    sigemptyset(&refused);
    sigaddset(&refused, SIGSYS);
    return ::sigprocmask(SIG_UNBLOCK, &refused, nullptr) == 0;
}

} // namespace pictavo::worker
