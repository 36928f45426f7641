/*
 * Runs a conversion in a worker process under limits of time, memory and output, and passes its
 * messages to the caller's handler. run starts the worker, either through a fork server or as a
 * program of its own, reads the socket until it closes or a limit, a refusal or a cancellation
 * ends the loop, then collects the worker's end and words the error. Directly started workers are
 * recorded in one set shared by all runs, so that stopAll and endAll can kill them from another
 * thread. The stopping flag, under the same mutex, keeps new ones from slipping past a stop.
 */
#include "WorkerProcess.h"

#include "CancelToken.h"
#include "ConversionError.h"
#include "Log.h"
#include "ResourceErrors.h"
#include "WorkerChannel.h"
#include "WorkerForkServer.h"
#include "WorkerSpawn.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pictavo {

namespace {

std::atomic<bool> workersEnabled{true};
// Counts calls of run that got as far as starting a worker; only the first one treats the fork
// server differently.
std::atomic<unsigned> runsSoFar{0};

std::mutex limitsMutex;
WorkerLimits& currentLimits() {
    static WorkerLimits limits;
    return limits;
}

// The running workers, so that a stopped run can end them before it removes their files.
std::mutex runningMutex;
// Holds just the workers that spawn() started, since those of a fork server are ended through
// their server. Callers hold runningMutex.
std::set<pid_t>& running() {
    static auto* pids = new std::set<pid_t>; // never destroyed: a stop may come while exiting
    return *pids;
}
// Guarded by runningMutex. Nothing here sets it back to false, so a stop holds for the rest of the
// process.
bool stopping = false;

std::string ownFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

bool isExecutable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// Owns one descriptor and closes it on reset or destruction, so that each early return in run
// leaves none open. It cannot be copied, as two owners would close the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

// Turns a wait status into an error text; an empty text means exit status 0, which run takes as
// success. The out-of-memory status is tested before the general non-zero case, which would
// otherwise swallow it.
std::string describeEnd(int status, const WorkerLimits& limits) {
    const std::string prefix = WorkerProcess::kErrorPrefix;
    if (WIFSIGNALED(status))
        return prefix + "the reader stopped unexpectedly (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) == worker::kExitOutOfMemory)
        return prefix + "more than " + WorkerLimits::sizeText(limits.memoryBytes) + " of memory";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return prefix + "the reader stopped unexpectedly (exit status " +
               std::to_string(WEXITSTATUS(status)) + ")";
    return {};
}

// Why no worker could be started: a lack of descriptors, memory or processes says so, for it is none of
// the drawing's doing.
std::string cannotStart(int error) {
    const std::string lack = resourceErrorText(error);
    return lack.empty()
               ? std::string(WorkerProcess::kErrorPrefix) + "cannot start the reader: " + std::strerror(error)
               : lack + " (the reader could not be started)";
}

// Starts the worker as a program of its own, unless the run is stopping. Returns 0 or an errno value.
int spawn(const std::string& program, const std::vector<std::string>& argv, int drawingFd, int channelFd,
          pid_t& pid) {
    // Held over both the start and the insertion: a concurrent stopAll either finds the new pid in
    // the set or has already set stopping, which is seen here.
    std::lock_guard lock(runningMutex);
    if (stopping)
        return ECANCELED;
    const int spawned = spawnWorkerProgram(
        program, argv, {{drawingFd, worker::kDrawingFd}, {channelFd, worker::kChannelFd}}, pid);
    if (spawned == 0)
        running().insert(pid);
    return spawned;
}

} // namespace

bool WorkerProcess::enabled() {
    return workersEnabled.load();
}

void WorkerProcess::setEnabled(bool enabled) {
    workersEnabled.store(enabled);
}

WorkerLimits WorkerProcess::defaultLimits() {
    std::lock_guard lock(limitsMutex);
    return currentLimits();
}

void WorkerProcess::setDefaultLimits(const WorkerLimits& limits) {
    std::lock_guard lock(limitsMutex);
    currentLimits() = limits;
}

std::string WorkerProcess::programPath() {
    // A non-empty PICTAVO_WORKER decides alone: if it names nothing executable the result is
    // empty, and the places below are not tried.
    if (const char* chosen = std::getenv("PICTAVO_WORKER"); chosen && *chosen)
        return isExecutable(chosen) ? chosen : std::string();
    const std::string folder = ownFolder();
    for (const std::string& candidate : {
             folder + "/pictavo-worker",
             folder + "/../libexec/pictavo/pictavo-worker",
#ifdef PICTAVO_WORKER_BUILD_PATH
             std::string(PICTAVO_WORKER_BUILD_PATH),
#endif
         })
        if (isExecutable(candidate))
            return candidate;
    return {};
}

bool WorkerProcess::reply(char type, std::string_view payload) {
    return m_socket >= 0 && sendMessage(m_socket, type, payload);
}

// The lock is kept throughout, so no worker can be added to the set between setting the flag and
// the kills. The processes are only signalled here; the run that started each one still waits for
// it.
void WorkerProcess::stopAll() {
    std::lock_guard lock(runningMutex);
    stopping = true;
    WorkerForkServer::shared(WorkerKind::Plain).stop();
    WorkerForkServer::shared(WorkerKind::Painting).stop();
    for (const pid_t pid : running())
        ::kill(pid, SIGKILL);
}

void WorkerProcess::endAll(double seconds) {
    std::set<pid_t> left;
    {
        std::lock_guard lock(runningMutex);
        stopping = true;
        left = running();
    }
    // One deadline computed up front is shared by both servers, so the second gets only the time
    // that the first has left over.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    WorkerForkServer::shared(WorkerKind::Plain).end(deadline);
    WorkerForkServer::shared(WorkerKind::Painting).end(deadline);
    // Workers started as programs of their own are waited for by their run(); any still running belongs to
    // a run that has not returned, which only a stop leaves behind.
    for (const pid_t pid : left)
        ::kill(pid, SIGKILL);
}

void WorkerProcess::prepare(std::size_t drawings, WorkerKind kind) {
    if (!enabled() || !WorkerForkServer::enabled())
        return;
    // With at most one drawing the server is switched off for the whole process, whatever the
    // kind, and run starts its worker directly.
    if (drawings <= 1) {
        WorkerForkServer::setEnabled(false);
        return;
    }
    // Started ahead of the first run, which then finds server.started() true and uses the server
    // at once.
    if (const std::string program = programPath(); !program.empty())
        WorkerForkServer::shared(kind).start(program);
}

// Blocks until the worker has ended and been collected. Returns true only for exit status 0
// without a timeout, excess output, refusal or cancellation. The caller keeps drawingFd, of which
// only a duplicate is used here.
bool WorkerProcess::run(const std::vector<std::string>& arguments, int drawingFd, const WorkerLimits& given,
                        const MessageHandler& onMessage, std::string& error, WorkerKind kind) {
    const WorkerLimits limits = given.resolved();
    const std::string program = programPath();
    if (program.empty()) {
        error = std::string(kErrorPrefix) + "the reader program pictavo-worker is not installed";
        return false;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = cannotStart(errno);
        return false;
    }
    // Both ends are owned from here on.
    Descriptor ours(pair[0]), theirs(pair[1]);
    // Above the numbers the worker gets, so that one dup2 cannot overwrite the source of another.
    Descriptor drawing(::fcntl(drawingFd, F_DUPFD_CLOEXEC, 10));
    if (drawing.get() < 0) {
        error = cannotStart(errno);
        return false;
    }
    Descriptor channel(::fcntl(theirs.get(), F_DUPFD_CLOEXEC, 10));
    if (channel.get() < 0) {
        error = cannotStart(errno);
        return false;
    }
    // The duplicate in channel replaces this end; leaving it open would keep the socket from ever
    // reporting end of file.
    theirs.reset();

    std::vector<std::string> argv{program,
                                  "--parent",
                                  std::to_string(::getpid()),
                                  "--memory",
                                  std::to_string(limits.memoryBytes),
                                  "--output",
                                  std::to_string(limits.outputBytes),
                                  "--log",
                                  loggingEnabled() ? "1" : "0"};
    if (const char* hook = std::getenv("PICTAVO_WORKER_TEST_HOOK"); hook && *hook)
        argv.insert(argv.end(), {"--test-hook", hook});
    // The caller's arguments come last, after the options set here.
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    pid_t pid = -1;
    int spawned = 0;
    Descriptor status; // the fork server's report on this worker, when it forked it
    // A process's first worker is a program of its own unless prepare() started the server: for a process
    // that converts one drawing (the thumbnailer) the server would only add its fork. The second starts it.
    const bool first = runsSoFar.fetch_add(1) == 0;
    WorkerForkServer& server = WorkerForkServer::shared(kind);
    if (WorkerForkServer::enabled() && (!first || server.started())) {
        int statusFd = -1;
        // The program path is passed to launch separately, so the server's arguments begin after
        // argv[0].
        const std::vector<std::string> serverArguments(argv.begin() + 1, argv.end());
        // Stopped through the server, not by its number: stopAll ends the server and with it its workers.
        if (server.launch(program, serverArguments, drawing.get(), channel.get(), pid, statusFd, spawned)) {
            status.reset(statusFd);
            // The launch ran without this lock, so a stop may have come meanwhile; the flag is
            // looked at again now that there is a status socket to kill through.
            std::lock_guard lock(runningMutex);
            if (stopping)
                WorkerForkServer::kill(status.get());
        }
    }
    // Falls back to a program of its own when the server was not used or gave neither a worker nor
    // an error number. A reported error is not tried again.
    if (status.get() < 0 && spawned == 0)
        spawned = spawn(program, argv, drawing.get(), channel.get(), pid);
    // The worker has its own copies now. Unless this process closes its copy of the channel, read
    // never returns 0 when the worker ends, and the loop would run on to the time limit.
    drawing.reset();
    channel.reset();
    if (spawned != 0) {
        error = cannotStart(spawned);
        return false;
    }

    // Lets the handler answer through reply() while messages are being read; it is taken back
    // before the socket is closed.
    m_socket = ours.get();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds);
    bool timedOut = false, tooLarge = false, refused = false, cancelled = false;
    std::string buffer, refusal;
    std::uint64_t received = 0;
    char chunk[1 << 16];
    // Without a descriptor for the token its flag is looked at every tenth of a second.
    const int cancelFd = m_cancel ? m_cancel->descriptor() : -1;
    // The large value also caps the wait so that it fits poll's int: 1 << 30 is 1073741824 ms,
    // below the int maximum of 2147483647, however long the time limit.
    const std::chrono::milliseconds::rep slice = m_cancel && cancelFd < 0 ? 100 : 1 << 30;
    for (bool open = true; open && !timedOut && !tooLarge && !refused;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // Whole milliseconds are counted, so 0.9 ms left is already 0 and ends the run.
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (m_cancel && m_cancel->cancelled()) {
            cancelled = true;
            break;
        }
        pollfd wait[2] = {{ours.get(), POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int ready = ::poll(wait, cancelFd >= 0 ? 2 : 1, static_cast<int>(std::min(left, slice)));
        if (ready < 0 && errno != EINTR)
            break;
        // A wake-up by the token's descriptor alone goes back to the top, where the token is
        // asked. A hang-up still leads to read, because bytes sent before it may be waiting.
        if (ready <= 0 || !(wait[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t got = ::read(ours.get(), chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            open = false;
            break;
        }
        received += static_cast<std::uint64_t>(got);
        // Counts all bytes of the run, headers included. The extra 4096 leaves room for 455
        // headers of 9 bytes beside output that just reaches the limit.
        if (received > limits.outputBytes + 4096) {
            tooLarge = true;
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
        // Every whole message in the buffer, in order.
        std::size_t start = 0;
        while (buffer.size() - start >= kMessageHeaderSize) {
            char type = 0;
            std::uint64_t length = 0;
            readMessageHeader(buffer.data() + start, type, length);
            // Judged from the header alone, so that an oversized message ends the run before its
            // bytes are gathered.
            if (length > limits.outputBytes) {
                tooLarge = true;
                break;
            }
            if (buffer.size() - start - kMessageHeaderSize < length)
                break;
            // The view points into buffer and holds only until the erase below, so a handler must
            // copy what it wants to keep.
            const std::string_view payload(buffer.data() + start + kMessageHeaderSize, length);
            if (!onMessage(type, payload, refusal)) {
                refused = true;
                break;
            }
            start += kMessageHeaderSize + length;
        }
        // Drops the handled messages and keeps an unfinished one. With a header announcing 20
        // bytes and 15 of them here, all 24 bytes stay until the next read.
        buffer.erase(0, start);
    }
    m_socket = -1;
    const bool stop = timedOut || tooLarge || refused || cancelled;
    // A worker forked by the server is not this process's child, so it is killed and waited for
    // through its status socket.
    if (stop && status.get() >= 0)
        WorkerForkServer::kill(status.get());
    else if (stop)
        ::kill(pid, SIGKILL);
    ours.reset();
    if (status.get() < 0) {
        std::lock_guard lock(runningMutex);
        // Taken out before waitpid, while the number still belongs to this child; once collected
        // it may be given to another process, which a later stopAll would then kill.
        running().erase(pid);
    }
    int ended = 0;
    if (status.get() >= 0)
        ended = WorkerForkServer::waitForEnd(status.get());
    else
        while (::waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
        }
    // The reason for the kill goes before the wait status, which would only tell of the signal
    // sent above.
    if (cancelled) {
        error = ConversionError::cancelled().description;
    } else if (timedOut) {
        error = std::string(kErrorPrefix) + "took longer than " + WorkerLimits::secondsText(limits.seconds);
    } else if (tooLarge) {
        error =
            std::string(kErrorPrefix) + "gave back more than " + WorkerLimits::sizeText(limits.outputBytes);
    } else if (refused) {
        error = std::string(kErrorPrefix) + refusal;
    } else {
        error = describeEnd(ended, limits);
    }
    if (!error.empty()) {
        logLine("worker %d: %s", static_cast<int>(pid), error.c_str());
        return false;
    }
    return true;
}

} // namespace pictavo
