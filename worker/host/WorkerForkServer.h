// The parent's side of the fork server (pictavo-worker fork-server): started once, on first use, with the
// libraries already loaded, it forks one worker per drawing, which saves starting a program and loading
// its libraries for every drawing. Each launch gets a status socket of its own on which the server says
// when its worker ended, and how. Thread-safe.
#pragma once

#include "worker/wire/WorkerKind.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pictavo {

class WorkerForkServer {
  public:
    // The process's server of each kind (pictavo-worker fork-server, or fork-server painting). Its standard
    // error is /dev/null: its workers get a pipe each from the run that asked for them.
    static WorkerForkServer& shared(WorkerKind kind = WorkerKind::Plain);

    // Whether launches go through a fork server at all (else every worker is a program started on its
    // own). On unless PICTAVO_WORKER_FORK_SERVER is 0; tests turn it off to check both ways.
    static bool enabled();
    static void setEnabled(bool enabled);

    // Starts the server with program (pictavo-worker) if it is not running, so that it loads while the
    // caller does other things. False when it cannot be started.
    bool start(const std::string& program);

    // Whether this process's server runs (started, and not stopped).
    bool started();

    // The descriptors a forked worker gets: as its 3, 4 and 2.
    struct Descriptors {
        int drawing;
        int channel;
        int standardError;
    };

    // Forks a worker that runs with arguments (what follows the program's name) and the given descriptors.
    // A server that has not answered by deadline is taken for broken: it is killed. On success pid is the
    // worker's and statusFd (the caller's to close) is where its end is reported (see WorkerEnd); pid is only
    // for messages (it is checked to be the server's child, but the worker is stopped through statusFd, never
    // by its number). False when the server cannot take it (the caller then starts the worker itself); error
    // then holds errno of a failed fork, or 0.
    bool launch(const std::string& program, const std::vector<std::string>& arguments, const Descriptors& fds,
                std::chrono::steady_clock::time_point deadline, pid_t& pid, int& statusFd, int& error);

    // Asks the server to kill the worker of statusFd, which then ends as killed by SIGKILL (reported on
    // statusFd, see WorkerEnd).
    static void kill(int statusFd);

    // Kills the server (its workers die with it) and launches no more: for a process about to end.
    void stop();

    // Launches no more, lets the server end (it ends when its request socket closes) and reaps it; a server
    // still there at deadline is killed. For a process that is done converting.
    void end(std::chrono::steady_clock::time_point deadline);

  private:
    explicit WorkerForkServer(WorkerKind kind) : m_kind(kind) {}
    bool running();
    bool startLocked(const std::string& program);
    void dropLocked();
    void killLocked(pid_t serverPid);
    // A server that lied is asked no more, but lives on (closing its requests would end it, and its
    // workers with it) until its other workers have ended: at the latest when the program ends, stops or
    // retires more than a few servers.
    void retireLocked(pid_t serverPid);
    void reapRetiredLocked();
    void endRetiredLocked(std::chrono::steady_clock::time_point deadline);

    WorkerKind m_kind;
    int m_requests = -1; // our end of the server's request socket
    pid_t m_pid = -1;
    pid_t m_owner = -1; // the process that started it
    bool m_stopped = false;
    struct Retired {
        pid_t pid;
        int requests;
    };
    std::vector<Retired> m_retired;
};

} // namespace pictavo
