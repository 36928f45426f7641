#include "ForkServer.h"

#include "WorkerChannel.h"
#include "WorkerMain.h"

#include <fontconfig/fontconfig.h>
#include <seccomp.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pictavo::worker {

namespace {

struct Child {
    int statusFd = -1;
    bool parentGone = false; // its status socket was closed: nobody reads it any more
};

// In the child, right after the fork: the descriptors as a worker started on its own has them, nothing
// else of the server's, and the signal mask the server was started with.
[[noreturn]] void becomeWorker(const std::vector<std::string>& arguments, const int (&fds)[3],
                               const sigset_t& startMask, pid_t server) {
    ::sigprocmask(SIG_SETMASK, &startMask, nullptr);
    // Above the numbers they go to first, so that one dup2 cannot overwrite the source of the other.
    const int drawing = ::fcntl(fds[0], F_DUPFD_CLOEXEC, kChannelFd + 1);
    const int channel = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kChannelFd + 1);
    if (drawing < 0 || channel < 0 || ::dup2(drawing, kDrawingFd) < 0 || ::dup2(channel, kChannelFd) < 0)
        _exit(4);
    // The server's request socket (on 3 until now), the other children's status sockets and this one's.
    ::closefrom(kChannelFd + 1);
    const int status = workerMain(arguments, server);
    // Without the exit handlers and destructors of the server's state, which this child only borrowed.
    std::fflush(nullptr);
    _exit(status);
}

void launch(const std::vector<std::string>& arguments, const int (&fds)[3], const sigset_t& startMask,
            std::map<pid_t, Child>& children) {
    const pid_t server = ::getpid();
    std::fflush(nullptr); // nothing buffered here may be written twice
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeWorker(arguments, fds, startMask, server);
    ::close(fds[0]);
    ::close(fds[1]);
    if (pid < 0) {
        sendStatus(fds[2], kLaunchFailed, errno);
        ::close(fds[2]);
        return;
    }
    // A parent that is gone by now closes the status socket, and the poll below kills the child.
    sendStatus(fds[2], kLaunched, pid);
    children[pid] = Child{fds[2]};
}

// What every child would otherwise do again for itself: fontconfig reading its configuration and the
// font caches (pango does it on a thread of its own in each child, which takes longer than most
// conversions), and libseccomp asking the kernel what it supports.
void loadSharedState() {
    FcInit();
    seccomp_api_get();
}

// A fork copies only the calling thread: one more thread here would leave its locks held in every child.
bool singleThreaded() {
    std::error_code ec;
    std::size_t threads = 0;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec))
        ++threads;
    return !ec && threads == 1;
}

void reap(std::map<pid_t, Child>& children) {
    int status = 0;
    for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
        const auto child = children.find(pid);
        if (child == children.end())
            continue;
        sendStatus(child->second.statusFd, kEnded, status);
        ::close(child->second.statusFd);
        children.erase(child);
    }
}

} // namespace

int ForkServer::serve() {
    sigset_t startMask, childEnds;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childEnds, &startMask);
    const int ends = ::signalfd(-1, &childEnds, SFD_CLOEXEC);
    if (ends < 0) {
        std::perror("pictavo-worker: fork server");
        return 3;
    }
    std::map<pid_t, Child> children;
    // The shared state is loaded just before the second fork: a run of one drawing does not wait for it
    // (its child loads what it needs in parallel, on a thread of its own, as a conversion in one process
    // does), and every later child finds it loaded.
    std::size_t launched = 0;
    bool forkable = true;
    for (bool serving = true; serving;) {
        std::vector<pollfd> waits{{kForkServerFd, POLLIN, 0}, {ends, POLLIN, 0}};
        std::vector<pid_t> watched;
        for (const auto& [pid, child] : children)
            if (!child.parentGone) {
                waits.push_back({child.statusFd, POLLIN, 0});
                watched.push_back(pid);
            }
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[1].revents) {
            signalfd_siginfo info;
            while (::read(ends, &info, sizeof info) < 0 && errno == EINTR) {
            }
            reap(children);
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (!waits[i + 2].revents)
                continue;
            const auto child = children.find(watched[i]);
            if (child == children.end())
                continue; // reaped above
            char type = 0;
            std::int32_t value = 0;
            const bool received = receiveStatus(child->second.statusFd, type, value);
            if (!received)
                child->second.parentGone = true;
            if (!received || type == kKill)
                ::kill(child->first, SIGKILL); // not reaped yet: the process id is still the child's
        }
        if (waits[0].revents) {
            std::vector<std::string> arguments;
            int fds[3];
            switch (receiveRequest(kForkServerFd, arguments, fds)) {
            case RequestReceived::Request:
                if (launched++ == 1) {
                    loadSharedState();
                    forkable = singleThreaded();
                    if (!forkable)
                        std::fprintf(stderr, "pictavo-worker: fork server: a library started a thread\n");
                }
                if (forkable) {
                    launch(arguments, fds, startMask, children);
                } else {
                    // Unanswered: the parent starts this worker as a program of its own.
                    for (const int fd : fds)
                        ::close(fd);
                }
                break;
            case RequestReceived::Malformed:
                break;
            case RequestReceived::End:
                serving = false;
                break;
            }
        }
    }
    // The parent is gone: so are its conversions.
    for (const auto& [pid, child] : children)
        ::kill(pid, SIGKILL);
    return 0;
}

} // namespace pictavo::worker
