// How a run learns that its worker ended and ends it: through the fork server's status socket when the
// server forked it, else through a process descriptor of its own child (or, on a kernel without those,
// by looking at intervals). Waits only as long as it is told.
#pragma once

#include <sys/types.h>

namespace pictavo {

class WorkerEnd {
  public:
    // statusFd: the server's status socket for this worker (not owned), or -1 for a child of ours.
    WorkerEnd(pid_t pid, int statusFd);
    ~WorkerEnd();
    WorkerEnd(const WorkerEnd&) = delete;
    WorkerEnd& operator=(const WorkerEnd&) = delete;

    // What to poll for the end, or -1 (then check at pollingMilliseconds()).
    int descriptor() const { return m_status >= 0 ? m_status : m_pidfd; }
    int pollingMilliseconds() const { return descriptor() >= 0 ? 1 << 30 : 20; }
    bool ended() const { return m_ended; }
    // Looks whether it has ended; readable: the descriptor polled readable.
    void check(bool readable);
    // Ends it now.
    void kill();
    // Its wait status once it has ended. A killed worker whose server does not report its end within a
    // moment counts as killed, as does one whose server is gone.
    int wait();

  private:
    pid_t m_pid;
    int m_status;
    int m_pidfd = -1;
    bool m_ended = false;
    int m_waitStatus = 0;
};

} // namespace pictavo
