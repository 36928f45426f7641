#include "worker/host/WorkerForkServer.h"

#include "base/Log.h"
#include "worker/host/WorkerSpawn.h"
#include "worker/wire/WorkerProtocol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pictavo {

namespace {

std::mutex serverMutex;

bool enabledByEnvironment() {
    const char* chosen = std::getenv("PICTAVO_WORKER_FORK_SERVER");
    return !chosen || std::strcmp(chosen, "0") != 0;
}

// The parent process of pid as the kernel has it (the field after the command name in /proc/PID/stat,
// which may itself hold blanks and parentheses), kGone when there is no such process, or -1 when it
// cannot be read.
constexpr pid_t kGone = -2;
pid_t parentOf(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? kGone : -1;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    const char* end = std::strrchr(text, ')');
    char state = 0;
    int parent = -1;
    if (!end || std::sscanf(end + 1, " %c %d", &state, &parent) != 2)
        return -1;
    return static_cast<pid_t>(parent);
}

std::atomic<bool>& serverEnabled() {
    static std::atomic<bool> enabled{enabledByEnvironment()};
    return enabled;
}

} // namespace

WorkerForkServer& WorkerForkServer::shared(WorkerKind kind) {
    // Never destroyed: a stop may come while exiting.
    static auto* plain = new WorkerForkServer(WorkerKind::Plain);
    static auto* painting = new WorkerForkServer(WorkerKind::Painting);
    return kind == WorkerKind::Painting ? *painting : *plain;
}

bool WorkerForkServer::enabled() {
    return serverEnabled().load();
}

void WorkerForkServer::setEnabled(bool enabled) {
    serverEnabled().store(enabled);
}

bool WorkerForkServer::start(const std::string& program) {
    std::lock_guard lock(serverMutex);
    return !m_stopped && (running() || startLocked(program));
}

bool WorkerForkServer::started() {
    std::lock_guard lock(serverMutex);
    return !m_stopped && running();
}

bool WorkerForkServer::running() {
    if (m_pid > 0 && m_owner != ::getpid()) {
        // A forked copy of the process that started the server (which may have other limits or another
        // user by now): it gets a server of its own, and the original's stays the original's.
        ::close(m_requests);
        m_requests = -1;
        m_pid = -1;
    }
    // Killed from outside since: reaped here, so that the next start() makes a new one.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        ::close(m_requests);
        m_requests = -1;
        m_pid = -1;
    }
    return m_pid > 0;
}

bool WorkerForkServer::startLocked(const std::string& program) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    std::vector<std::string> argv{program, "--parent", std::to_string(::getpid()), "fork-server"};
    if (m_kind == WorkerKind::Painting)
        argv.push_back("painting");
    pid_t pid = -1;
    const int spawned = spawnWorkerProgram(program, argv, {{pair[1], worker::kForkServerFd}}, pid);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        logLine("fork server: cannot start %s: %s", program.c_str(), std::strerror(spawned));
        return false;
    }
    m_requests = pair[0];
    m_pid = pid;
    m_owner = ::getpid();
    logLine("fork server %d started", static_cast<int>(pid));
    return true;
}

void WorkerForkServer::killLocked(pid_t serverPid) {
    if (m_pid == serverPid && running()) {
        ::kill(m_pid, SIGKILL);
        dropLocked();
    }
}

namespace {

// Servers retired and still alive: beyond this the oldest is killed, workers and all.
constexpr std::size_t kMostRetired = 4;

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Closes a server's requests, on which it ends, and reaps it; one still there at deadline is killed.
void endServer(pid_t pid, int requests, std::chrono::steady_clock::time_point deadline) {
    ::close(requests);
    for (auto pause = std::chrono::milliseconds(1);;
         pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            logLine("fork server %d did not end: killed", static_cast<int>(pid));
            ::kill(pid, SIGKILL);
            reap(pid);
            return;
        }
        std::this_thread::sleep_for(pause);
    }
}

} // namespace

void WorkerForkServer::retireLocked(pid_t serverPid) {
    if (m_pid != serverPid || !running())
        return;
    reapRetiredLocked();
    if (m_retired.size() >= kMostRetired) {
        ::kill(m_retired.front().pid, SIGKILL);
        ::close(m_retired.front().requests);
        reap(m_retired.front().pid);
        m_retired.erase(m_retired.begin());
    }
    m_retired.push_back({m_pid, m_requests});
    m_pid = -1;
    m_requests = -1;
}

// Retired servers that have ended by themselves.
void WorkerForkServer::reapRetiredLocked() {
    std::erase_if(m_retired, [](const Retired& server) {
        if (::waitpid(server.pid, nullptr, WNOHANG) != server.pid)
            return false;
        ::close(server.requests);
        return true;
    });
}

void WorkerForkServer::endRetiredLocked(std::chrono::steady_clock::time_point deadline) {
    for (const Retired& server : m_retired)
        endServer(server.pid, server.requests, deadline);
    m_retired.clear();
}

void WorkerForkServer::dropLocked() {
    if (m_requests >= 0)
        ::close(m_requests); // a server still running ends on this, with its workers
    m_requests = -1;
    if (m_pid > 0)
        reap(m_pid);
    m_pid = -1;
}

bool WorkerForkServer::launch(const std::string& program, const std::vector<std::string>& arguments,
                              const Descriptors& given, std::chrono::steady_clock::time_point deadline,
                              pid_t& pid, int& statusFd, int& error) {
    error = 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const int fds[worker::kRequestFds] = {given.drawing, given.channel, pair[1], given.standardError};
    bool sent = false;
    pid_t serverPid = -1;
    {
        std::lock_guard lock(serverMutex);
        // A server that died (killed from outside) is replaced once.
        for (int attempt = 0; attempt < 2 && !sent && !m_stopped; ++attempt) {
            if (!running() && !startLocked(program))
                break;
            sent = sendRequest(m_requests, arguments, fds);
            if (!sent) {
                // Gone, or not taking requests: either way of no use.
                if (m_pid > 0)
                    ::kill(m_pid, SIGKILL);
                dropLocked();
            }
            serverPid = m_pid;
        }
    }
    ::close(pair[1]);
    char type = 0;
    std::int32_t value = 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    const bool answered = sent && receiveStatus(pair[0], type, value,
                                                static_cast<int>(std::clamp<long long>(left, 0, 1 << 30)));
    if (!answered || (type != worker::kLaunched && type != worker::kLaunchFailed)) {
        ::close(pair[0]);
        if (sent) {
            // Silent until the deadline, gone (killed from outside as it took the request), or lying: this
            // drawing's worker is started another way, and later ones find a new server.
            logLine("fork server %d: no answer to a request: replaced", static_cast<int>(serverPid));
            std::lock_guard lock(serverMutex);
            killLocked(serverPid);
            if (!m_stopped && !running())
                startLocked(program);
        }
        return false;
    }
    if (type == worker::kLaunchFailed) {
        error = value;
        ::close(pair[0]);
        return false;
    }
    // The server forked the worker, so it is the worker's parent. Anything else (0 or -1, which a signal
    // would take for every process, or a process not ours) is a server gone wrong: it is not asked again.
    // A child that has already ended and been reaped has no entry left: its end comes on the status
    // socket like any other, and its number is never signalled.
    const pid_t parent = value > 1 ? parentOf(static_cast<pid_t>(value)) : -1;
    if (value <= 1 || (parent != serverPid && parent != kGone)) {
        logLine("fork server %d: reported process %d, which is not its child", static_cast<int>(serverPid),
                static_cast<int>(value));
        ::close(pair[0]);
        std::lock_guard lock(serverMutex);
        retireLocked(serverPid);
        return false;
    }
    pid = static_cast<pid_t>(value);
    statusFd = pair[0];
    return true;
}

void WorkerForkServer::kill(int statusFd) {
    sendStatus(statusFd, worker::kKill, 0);
}

void WorkerForkServer::stop() {
    std::lock_guard lock(serverMutex);
    m_stopped = true;
    if (running())
        ::kill(m_pid, SIGKILL);
    for (const Retired& server : m_retired)
        ::kill(server.pid, SIGKILL);
}

} // namespace pictavo

namespace pictavo {

void WorkerForkServer::end(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard lock(serverMutex);
    m_stopped = true;
    endRetiredLocked(deadline);
    if (!running())
        return;
    endServer(m_pid, m_requests, deadline);
    m_requests = -1;
    m_pid = -1;
}

} // namespace pictavo
