/*
 * Forks a child that runs the given work, and gathers what it writes to a pipe while holding it to
 * a byte bound and a deadline. The parent first reads until the pipe ends or a limit is hit, then
 * kills the child if a limit was hit, and finally collects its exit status. One deadline covers
 * both reading and waiting, so a child that closes its pipe but keeps running is still stopped.
 */
#include "ForkedChild.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pictavo::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever". Past the deadline it
// gives 0, which only asks whether data is there now.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads until the end of the pipe, the bound or the deadline; false for the last two.
bool readAll(int fd, std::size_t maxBytes, Clock::time_point deadline, ForkedChild::Result& result) {
    char buffer[65536];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            result.tooLate = true;
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        // Tested before appending, so bytes never exceeds the bound. With a bound of 100 and 90
        // bytes held, a read of 20 sets tooLarge and leaves the 90; a read of 10 is still taken.
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            result.tooLarge = true;
            return false;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The child's end, by the deadline or else by SIGKILL; true when it ended by itself.
bool reap(pid_t child, Clock::time_point deadline, int& status) {
    // waitpid has no timeout of its own, so the child is asked after every 2 ms until the
    // deadline.
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 && errno != EINTR) {
            status = 127 << 8; // lost: counted as a failed child, never as a good one
            return true;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    // The killed child must still be waited for, or it would remain as a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

} // namespace

ForkedChild::Result ForkedChild::run(const std::function<int(int out)>& work, std::size_t maxBytes,
                                     double seconds) {
    Result result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // Taken before the fork for the child to compare with. If the parent died before prctl took
    // effect, no death signal would ever come, so a child that finds another parent ends at once.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        result.error = std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            _exit(127);
        // Out of the caller's session: no controlling terminal to type into.
        ::setsid();
        // _exit leaves out the exit handlers and the stdio buffers copied from the parent, whose
        // contents would otherwise be written twice.
        _exit(work(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The parent has closed its own write end by now; while that was open, the pipe would never
    // report its end.
    const bool whole = readAll(pipeFds[0], maxBytes, deadline, result);
    ::close(pipeFds[0]);
    if (!whole)
        ::kill(child, SIGKILL);
    if (!reap(child, deadline, result.status))
        result.tooLate = true;
    return result;
}

} // namespace pictavo::cli
