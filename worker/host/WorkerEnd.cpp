/*
 * Follows one worker to its end by one of two routes: reports on the status socket when one was
 * given, otherwise waitpid on a direct child. check, kill and wait share m_ended, and once it is
 * set later calls neither signal nor wait but keep the stored status. Where no true status can be
 * had, SIGKILL is stored, which as a raw wait status reads as death by signal 9.
 */
#include "worker/host/WorkerEnd.h"

#include "base/Log.h"
#include "worker/host/WorkerForkServer.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pictavo {

namespace {

// How long a server that was told to kill a worker may take to report its end.
constexpr int kKillReportMilliseconds = 500;

} // namespace

// The process descriptor is opened only when there is no status socket; if that fails m_pidfd
// stays -1 and pollingMilliseconds() gives 20.
WorkerEnd::WorkerEnd(pid_t pid, int statusFd) : m_pid(pid), m_status(statusFd) {
    if (m_status < 0 && m_pid > 1)
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

WorkerEnd::~WorkerEnd() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void WorkerEnd::check(bool readable) {
    if (m_ended)
        return;
    if (m_status >= 0) {
        if (!readable)
            return;
        char type = 0;
        std::int32_t value = 0;
        if (!receiveStatus(m_status, type, value, 0)) {
            m_ended = true; // the server is gone, and its workers with it
            m_waitStatus = SIGKILL;
        } else if (type == worker::kEnded) {
            m_ended = true;
            m_waitStatus = value;
        }
        return;
    }
    if (m_pid <= 1) {
        m_ended = true;
        return;
    }
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    // waitpid gives 0 while the child still runs, which changes nothing here; an error leaves no
    // status to collect, so the child counts as killed.
    if (got == m_pid || got < 0) {
        m_ended = true;
        m_waitStatus = got == m_pid ? status : SIGKILL;
    }
}

void WorkerEnd::kill() {
    // Once a child is reaped its pid may belong to another process, so nothing is signalled after
    // the end.
    if (m_ended)
        return;
    if (m_status >= 0)
        WorkerForkServer::kill(m_status);
    else if (m_pid > 1)
        ::kill(m_pid, SIGKILL);
}

int WorkerEnd::wait() {
    if (m_ended)
        return m_waitStatus;
    kill();
    m_ended = true;
    m_waitStatus = SIGKILL;
    if (m_status >= 0) {
        // One deadline covers all messages: if another kind arrives after 200 ms, the next receive
        // gets about 300 ms, not a fresh 500.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kKillReportMilliseconds);
        char type = 0;
        std::int32_t value = 0;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || !receiveStatus(m_status, type, value, static_cast<int>(left)))
                break;
            if (type == worker::kEnded)
                return m_waitStatus = value;
        }
        logLine("worker %d: its fork server did not report its end", static_cast<int>(m_pid));
        return m_waitStatus;
    }
    // Our own child, killed: the kernel ends it.
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0)
        if (errno != EINTR)
            return m_waitStatus;
    return m_waitStatus = status;
}

} // namespace pictavo
