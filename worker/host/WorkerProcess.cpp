#include "worker/host/WorkerProcess.h"

#include "base/CancelToken.h"
#include "core/ConversionError.h"
#include "base/Log.h"
#include "base/ResourceErrors.h"
#include "worker/host/WorkerEnd.h"
#include "worker/host/WorkerErrorLines.h"
#include "worker/host/WorkerForkServer.h"
#include "worker/wire/WorkerProtocol.h"
#include "worker/host/WorkerSpawn.h"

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

using Clock = std::chrono::steady_clock;

std::atomic<unsigned> runsSoFar{0};

std::mutex limitsMutex;
WorkerLimits& currentLimits() {
    static WorkerLimits limits;
    return limits;
}

// The running workers, so that a stopped run can end them before it removes their files.
std::mutex runningMutex;
std::set<pid_t>& running() {
    static auto* pids = new std::set<pid_t>; // never destroyed: a stop may come while exiting
    return *pids;
}
bool stopping = false;

std::string ownFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

bool isExecutable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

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
          int errorFd, pid_t& pid) {
    std::lock_guard lock(runningMutex);
    if (stopping)
        return ECANCELED;
    const int spawned = spawnWorkerProgram(
        program, argv,
        {{errorFd, STDERR_FILENO}, {drawingFd, worker::kDrawingFd}, {channelFd, worker::kChannelFd}}, pid);
    if (spawned == 0)
        running().insert(pid);
    return spawned;
}

} // namespace

WorkerLimits WorkerProcess::defaultLimits() {
    std::lock_guard lock(limitsMutex);
    return currentLimits();
}

void WorkerProcess::setDefaultLimits(const WorkerLimits& limits) {
    std::lock_guard lock(limitsMutex);
    currentLimits() = limits;
}

std::string WorkerProcess::programPath() {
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
    if (m_socket < 0)
        return false;
    // Never waits for the worker to read it: what the socket does not take now goes when it can.
    m_replies.add(type, payload);
    return m_replies.sendSome(m_socket);
}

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
    if (!WorkerForkServer::enabled())
        return;
    if (drawings <= 1) {
        WorkerForkServer::setEnabled(false);
        return;
    }
    if (const std::string program = programPath(); !program.empty())
        WorkerForkServer::shared(kind).start(program);
}

bool WorkerProcess::run(const std::vector<std::string>& arguments, int drawingFd, const WorkerLimits& given,
                        const MessageHandler& onMessage, std::string& error, WorkerKind kind) {
    const WorkerLimits limits = given.resolved();
    // Everything from here on, starting the worker included, is within the run's time.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds));
    const std::string program = programPath();
    if (program.empty()) {
        error = std::string(kErrorPrefix) + "the reader program pictavo-worker is not installed";
        return false;
    }
    // The worker's channel and standard error, each end above the numbers the worker gets, so that one
    // dup2 cannot overwrite the source of another. Made again for a worker started after the fork server
    // failed to launch one: a server that took the request may have handed this pair to a child already.
    Descriptor ours, channel, errorsOurs, standardError;
    const auto makeChannels = [&]() -> int {
        int pair[2], errors[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return errno;
        ours.reset(pair[0]);
        Descriptor theirs(pair[1]);
        if (::pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0)
            return errno;
        errorsOurs.reset(errors[0]);
        Descriptor errorsTheirs(errors[1]);
        // The worker's end blocks as any standard error does.
        ::fcntl(errorsTheirs.get(), F_SETFL, 0);
        channel.reset(::fcntl(theirs.get(), F_DUPFD_CLOEXEC, 10));
        standardError.reset(::fcntl(errorsTheirs.get(), F_DUPFD_CLOEXEC, 10));
        return channel.get() < 0 || standardError.get() < 0 ? errno : 0;
    };
    Descriptor drawing(::fcntl(drawingFd, F_DUPFD_CLOEXEC, 10));
    if (drawing.get() < 0) {
        error = cannotStart(errno);
        return false;
    }
    if (const int failed = makeChannels(); failed != 0) {
        error = cannotStart(failed);
        return false;
    }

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
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    pid_t pid = -1;
    int spawned = 0;
    Descriptor status; // the fork server's report on this worker, when it forked it
    // A process's first worker is a program of its own unless prepare() started the server: for a process
    // that converts one drawing (the thumbnailer) the server would only add its fork. The second starts it.
    const bool first = runsSoFar.fetch_add(1) == 0;
    WorkerForkServer& server = WorkerForkServer::shared(kind);
    const bool usedServer = WorkerForkServer::enabled() && (!first || server.started());
    if (usedServer) {
        int statusFd = -1;
        const std::vector<std::string> serverArguments(argv.begin() + 1, argv.end());
        // Stopped through the server, not by its number: stopAll ends the server and with it its workers.
        if (server.launch(program, serverArguments, {drawing.get(), channel.get(), standardError.get()},
                          deadline, pid, statusFd, spawned)) {
            status.reset(statusFd);
            std::lock_guard lock(runningMutex);
            if (stopping)
                WorkerForkServer::kill(status.get());
        }
    }
    if (status.get() < 0 && spawned == 0 && usedServer)
        spawned = makeChannels();
    if (status.get() < 0 && spawned == 0)
        spawned = spawn(program, argv, drawing.get(), channel.get(), standardError.get(), pid);
    drawing.reset();
    channel.reset();
    standardError.reset();
    if (spawned != 0) {
        error = cannotStart(spawned);
        return false;
    }

    m_socket = ours.get();
    m_replies = PendingReplies();
    WorkerEnd end(pid, status.get());
    WorkerErrorLines errorLines(pid);
    MessageAssembler messages(limits.outputBytes);
    bool timedOut = false, tooLarge = false, refused = false, cancelled = false, channelOpen = true;
    std::string refusal;
    std::uint64_t received = 0;
    char chunk[1 << 16];
    const auto readChannel = [&] {
        const ssize_t got = ::read(ours.get(), chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (got <= 0) {
            channelOpen = false;
            return;
        }
        received += static_cast<std::uint64_t>(got);
        if (received > limits.outputBytes + (std::uint64_t(1) << 20)) {
            tooLarge = true;
            return;
        }
        switch (messages.take(chunk, static_cast<std::size_t>(got), onMessage, refusal)) {
        case MessageAssembler::Verdict::Fine:
            break;
        case MessageAssembler::Verdict::TooLarge:
            tooLarge = true;
            break;
        case MessageAssembler::Verdict::Refused:
            refused = true;
            break;
        }
    };
    // Until the worker has ended and its channel is closed, whichever comes first; its standard error is
    // read as it comes. Every wait is bounded by the run's deadline.
    // Without a descriptor for the token its flag is looked at every tenth of a second.
    const int cancelFd = m_cancel ? m_cancel->descriptor() : -1;
    const long long slice = m_cancel && cancelFd < 0 ? 100 : 1 << 30;
    while ((channelOpen || !end.ended()) && !tooLarge && !refused) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (m_cancel && m_cancel->cancelled()) {
            cancelled = true;
            break;
        }
        // The one set of descriptors this run waits on.
        enum Slot { ChannelSlot, ErrorsSlot, EndSlot, CancelSlot, Slots };
        pollfd waits[Slots];
        for (auto& wait : waits)
            wait = {-1, 0, 0};
        if (channelOpen)
            waits[ChannelSlot] = {ours.get(), static_cast<short>(POLLIN | (m_replies.empty() ? 0 : POLLOUT)),
                                  0};
        if (errorLines.open())
            waits[ErrorsSlot] = {errorsOurs.get(), POLLIN, 0};
        if (!end.ended())
            waits[EndSlot] = {end.descriptor(), POLLIN, 0};
        if (cancelFd >= 0)
            waits[CancelSlot] = {cancelFd, POLLIN, 0};
        const int ready = ::poll(
            waits, Slots, static_cast<int>(std::min<long long>({left, end.pollingMilliseconds(), slice})));
        if (ready < 0 && errno != EINTR)
            break;
        if (waits[ErrorsSlot].revents)
            errorLines.readFrom(errorsOurs.get());
        if (waits[ChannelSlot].revents & POLLOUT)
            m_replies.sendSome(ours.get());
        if (waits[ChannelSlot].revents & (POLLIN | POLLHUP | POLLERR))
            readChannel();
        if (!end.ended())
            end.check(waits[EndSlot].revents != 0);
    }
    m_socket = -1;
    if (timedOut || tooLarge || refused || cancelled)
        end.kill();
    ours.reset();
    const int ended = end.wait();
    if (status.get() < 0) {
        std::lock_guard lock(runningMutex);
        running().erase(pid);
    }
    errorLines.readFrom(errorsOurs.get());
    errorLines.finish();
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
