#include "worker/child/ForkServer.h"

#include "convert/PaintingModule.h"
#include "worker/child/Namespaces.h"
#include "worker/child/WorkerMain.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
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
[[noreturn]] void becomeWorker(const std::vector<std::string>& arguments, const int (&fds)[kRequestFds],
                               const sigset_t& startMask, pid_t server) {
    ::sigprocmask(SIG_SETMASK, &startMask, nullptr);
    // Above the numbers they go to first, so that one dup2 cannot overwrite the source of the other.
    const int drawing = ::fcntl(fds[0], F_DUPFD_CLOEXEC, kChannelFd + 1);
    const int channel = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kChannelFd + 1);
    const int errors = ::fcntl(fds[3], F_DUPFD_CLOEXEC, kChannelFd + 1);
    if (drawing < 0 || channel < 0 || errors < 0 || ::dup2(errors, STDERR_FILENO) < 0 ||
        ::dup2(drawing, kDrawingFd) < 0 || ::dup2(channel, kChannelFd) < 0)
        _exit(4);
    // What is left of the server's: its request socket or the spare's (on 3 until now), status sockets.
    ::closefrom(kChannelFd + 1);
    const int status = workerMain(arguments, server);
    // Without the exit handlers and destructors of the server's state, which this child only borrowed.
    std::fflush(nullptr);
    _exit(status);
}

// The server keeps only a request's status socket: the rest are the worker's.
void closeWorkerDescriptors(const int (&fds)[kRequestFds]) {
    ::close(fds[0]);
    ::close(fds[1]);
    ::close(fds[3]);
}

// A child forked before its drawing is asked for, waiting for it on a socket of its own. Each child is
// forked into namespaces of its own where the kernel allows it (Namespaces.h), process 1 of its own PID
// namespace, so that its sandbox finds them made.
struct Spare {
    pid_t pid = -1;
    int requests = -1; // the server's end
};

// In a spare, right after the fork: nothing of the server's but its own socket, on which it waits for the
// one request the server hands on, then it is the worker for it.
[[noreturn]] void waitAsSpare(int requests, const sigset_t& startMask, pid_t server) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // In a PID namespace of its own the server has no number here: a server gone by now closes the request
    // socket instead, which ends the wait below.
    const bool serverThere = ::getppid() == server || (inOwnNamespaces() && ::getppid() == 0);
    if (!serverThere || ::dup2(requests, kForkServerFd) < 0)
        _exit(4);
    ::closefrom(kForkServerFd + 1);
    std::vector<std::string> arguments;
    int fds[kRequestFds];
    if (receiveRequest(kForkServerFd, arguments, fds) != RequestReceived::Request)
        _exit(0);
    ::close(fds[2]); // the status socket is the server's to report on
    becomeWorker(arguments, fds, startMask, server);
}

Spare makeSpare(const sigset_t& startMask) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    const pid_t server = ::getpid();
    std::fflush(nullptr); // nothing buffered here may be written twice
    const pid_t pid = forkIntoOwnNamespaces();
    if (pid == 0)
        waitAsSpare(pair[1], startMask, server);
    ::close(pair[1]);
    if (pid < 0) {
        ::close(pair[0]);
        return {};
    }
    return Spare{pid, pair[0]};
}

// Hands the request on to the spare, which is then used up. False when there is none or it is gone.
bool handToSpare(const std::vector<std::string>& arguments, const int (&fds)[kRequestFds], Spare& spare,
                 std::map<pid_t, Child>& children) {
    if (spare.pid < 0)
        return false;
    const bool handed = sendRequest(spare.requests, arguments, fds);
    ::close(spare.requests);
    const pid_t pid = spare.pid;
    spare = {};
    if (!handed) {
        ::kill(pid, SIGKILL); // reaped as a process nobody waits for
        return false;
    }
    closeWorkerDescriptors(fds);
    // A parent that is gone by now closes the status socket, and the poll below kills the child.
    sendStatus(fds[2], kLaunched, pid);
    children[pid] = Child{fds[2]};
    return true;
}

void launch(const std::vector<std::string>& arguments, const int (&fds)[kRequestFds],
            const sigset_t& startMask, std::map<pid_t, Child>& children) {
    const pid_t server = ::getpid();
    std::fflush(nullptr); // nothing buffered here may be written twice
    const pid_t pid = forkIntoOwnNamespaces();
    const int forkError = errno;
    if (pid == 0)
        becomeWorker(arguments, fds, startMask, server);
    closeWorkerDescriptors(fds);
    if (pid < 0) {
        sendStatus(fds[2], kLaunchFailed, forkError);
        ::close(fds[2]);
        return;
    }
    // A parent that is gone by now closes the status socket, and the poll below kills the child.
    sendStatus(fds[2], kLaunched, pid);
    children[pid] = Child{fds[2]};
}

// What every painting child would otherwise do again for itself: fontconfig reading its configuration and
// the font caches (pango does it on a thread of its own in each child, which takes longer than most
// conversions).
void loadSharedState(WorkerKind kind) {
    if (kind == WorkerKind::Painting)
        if (const auto* engine = convert::PaintingModule::engine())
            engine->loadSharedState();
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

void reap(std::map<pid_t, Child>& children, Spare& spare) {
    int status = 0;
    for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
        if (pid == spare.pid) { // killed from outside while it waited
            ::close(spare.requests);
            spare = {};
        }
        const auto child = children.find(pid);
        if (child == children.end())
            continue;
        sendStatus(child->second.statusFd, kEnded, status);
        ::close(child->second.statusFd);
        children.erase(child);
    }
}

} // namespace

int ForkServer::serve(WorkerKind kind) {
    // Before the first fork, as a worker started on its own has it (the library loader mapped it when it
    // was linked in): children that cannot do without it do not each load it. A module that cannot be
    // loaded is reported by each child's export.
    if (kind == WorkerKind::Painting) {
        std::string error;
        convert::PaintingModule::load(error);
    }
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
    // A spare is forked whenever there is none and no request waits (one that waits is forked for at
    // once), so that a request finds its child made. The shared state is loaded just before the second
    // fork: a run of one drawing does not wait for it (its child loads what it needs in parallel, on a
    // thread of its own, as a conversion in one process does), and every later child finds it loaded.
    Spare spare;
    std::size_t forks = 0;
    bool loaded = false, forkable = true;
    const auto readyToFork = [&] {
        if (forks++ >= 1 && !loaded) {
            loaded = true;
            loadSharedState(kind);
            forkable = singleThreaded();
            if (!forkable)
                std::fprintf(stderr, "pictavo-worker: fork server: a library started a thread\n");
        }
        return forkable;
    };
    for (bool serving = true; serving;) {
        pollfd waiting{kForkServerFd, POLLIN, 0};
        if (spare.pid < 0 && forkable && ::poll(&waiting, 1, 0) == 0 && readyToFork())
            spare = makeSpare(startMask);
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
            reap(children, spare);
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
            int fds[kRequestFds];
            switch (receiveRequest(kForkServerFd, arguments, fds)) {
            case RequestReceived::Request:
                if (handToSpare(arguments, fds, spare, children)) {
                } else if (forkable && readyToFork()) {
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
    // The parent is gone: so are its conversions. Reaped here, so that the parent, which waits for this
    // server, finds none of them left.
    for (const auto& [pid, child] : children)
        ::kill(pid, SIGKILL);
    if (spare.pid > 0)
        ::kill(spare.pid, SIGKILL);
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    return 0;
}

} // namespace pictavo::worker
