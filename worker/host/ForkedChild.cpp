// The fork, the bounded exchange of messages and the reaping of a forked child (ForkedChild.h).
#include "worker/host/ForkedChild.h"
#include "worker/wire/Refusal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pictavo {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Takes the child's messages until it closes its end, the bound, a refusal or the deadline; false for
// all but the first.
bool exchange(int fd, const ForkedChild::Handler& onMessage, std::size_t maxBytes, Clock::time_point deadline,
              ForkedChild::Result& result) {
    // A thumbnail's child sends its images to be saved and the PNG, nothing else.
    MessageAssembler assembler(maxBytes, {worker::kImage, worker::kStreamBytes});
    PendingReplies replies;
    const MessageAssembler::Handler handler = [&](char type, std::string_view payload, std::string& refusal) {
        return onMessage(type, payload, replies, refusal);
    };
    std::size_t taken = 0;
    char buffer[65536];
    for (;;) {
        pollfd ready{fd, static_cast<short>(POLLIN | (replies.empty() ? 0 : POLLOUT)), 0};
        const int polled = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            result.tooLate = true;
            return false;
        }
        // A child that stopped reading its answers has nothing more to say that matters.
        if ((ready.revents & POLLOUT) && !replies.sendSome(fd))
            replies = PendingReplies();
        if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0)
            return true;
        taken += static_cast<std::size_t>(got);
        if (taken > maxBytes) {
            result.tooLarge = true;
            return false;
        }
        std::string refusal;
        switch (assembler.take(buffer, static_cast<std::size_t>(got), handler, refusal)) {
        case MessageAssembler::Verdict::Fine:
            break;
        case MessageAssembler::Verdict::TooLarge:
            result.tooLarge = true;
            return false;
        case MessageAssembler::Verdict::Refused:
            result.refusal = refusal.empty() ? refusalText(Refusal::MakesNoSense) : refusal;
            return false;
        }
    }
}

// The child's end, by the deadline or else by SIGKILL; true when it ended by itself.
bool reap(pid_t child, Clock::time_point deadline, int& status) {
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
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

} // namespace

ForkedChild::Result ForkedChild::run(const std::function<int(int channel)>& work, const Handler& onMessage,
                                     std::size_t maxBytes, double seconds,
                                     const std::function<void()>& started) {
    Result result;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        result.error = std::strerror(errno);
        ::close(sockets[0]);
        ::close(sockets[1]);
        return result;
    }
    if (child == 0) {
        ::close(sockets[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            _exit(127);
        // Out of the caller's session: no controlling terminal to type into.
        ::setsid();
        _exit(work(sockets[1]));
    }
    ::close(sockets[1]);
    if (started)
        started();
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const bool whole = exchange(sockets[0], onMessage, maxBytes, deadline, result);
    ::close(sockets[0]);
    if (!whole)
        ::kill(child, SIGKILL);
    if (!reap(child, deadline, result.status))
        result.tooLate = true;
    return result;
}

} // namespace pictavo
