// A run of one worker in steps: its channels, its launch, its messages until it ends, and the verdict.
// Also the workers running in this process, which a stop ends, and where the worker program is.
#include "worker/host/WorkerProcess.h"
#include "worker/wire/WorkerArguments.h"

#include "base/CancelToken.h"
#include "base/Log.h"
#include "base/ModulePath.h"
#include "worker/host/OwnedDescriptor.h"
#include "worker/host/WorkerChannels.h"
#include "worker/host/WorkerEnd.h"
#include "worker/host/WorkerErrorLines.h"
#include "worker/host/WorkerForkServer.h"
#include "worker/host/WorkerSpawn.h"
#include "worker/host/WorkerVerdict.h"
#include "worker/wire/WorkerProtocol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <set>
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
    return std::filesystem::path(ownProgramPath()).parent_path().string();
}

bool isExecutable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// A worker started for one run.
struct LaunchedWorker {
    pid_t pid = -1;
    OwnedDescriptor status; // the fork server's report on it, when the server forked it
};

// The worker's command line: the program, what the parent tells every worker, then the run's arguments.
std::vector<std::string> workerCommand(const std::string& program, const WorkerLimits& limits,
                                       const std::vector<std::string>& arguments) {
    const char* hook = std::getenv("PICTAVO_WORKER_TEST_HOOK");
    std::vector<std::string> command{program};
    const auto common = commonWorkerArguments(::getpid(), limits.memoryBytes, limits.outputBytes,
                                              loggingEnabled(), hook ? hook : "");
    command.insert(command.end(), common.begin(), common.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// Asks the fork server to fork the worker; worker.status is then where the server reports on it. Returns
// errno of a failed fork, or 0 (also when the server could not take the request).
int launchByServer(WorkerForkServer& server, const std::vector<std::string>& command,
                   Clock::time_point deadline, const WorkerChannels& channels, LaunchedWorker& worker) {
    int statusFd = -1, failed = 0;
    const std::vector<std::string> serverArguments(command.begin() + 1, command.end());
    // Stopped through the server, not by its number: stopAll ends the server and with it its workers.
    if (server.launch(command.front(), serverArguments,
                      {channels.drawing(), channels.channel(), channels.standardError()}, deadline,
                      worker.pid, statusFd, failed)) {
        worker.status.reset(statusFd);
        std::lock_guard lock(runningMutex);
        if (stopping)
            WorkerForkServer::kill(worker.status.get());
    }
    return failed;
}

// Starts the worker as a program of its own, unless the run is stopping. Returns 0 or an errno value.
int spawn(const std::vector<std::string>& command, const WorkerChannels& channels, pid_t& pid) {
    std::lock_guard lock(runningMutex);
    if (stopping)
        return ECANCELED;
    const int spawned = spawnWorkerProgram(command.front(), command,
                                           {{channels.standardError(), STDERR_FILENO},
                                            {channels.drawing(), worker::kDrawingFd},
                                            {channels.channel(), worker::kChannelFd}},
                                           pid);
    if (spawned == 0)
        running().insert(pid);
    return spawned;
}

// Starts the run's worker: forked by the fork server of its kind, else (also when the server failed to
// launch it) as a program of its own. The worker's ends of the channels are closed either way. Returns 0
// or an errno value.
int launch(const std::vector<std::string>& command, WorkerKind kind, Clock::time_point deadline,
           WorkerChannels& channels, LaunchedWorker& worker) {
    // A process's first worker is a program of its own unless prepare() started the server: for a process
    // that converts one drawing (the thumbnailer) the server would only add its fork. The second starts it.
    const bool first = runsSoFar.fetch_add(1) == 0;
    WorkerForkServer& server = WorkerForkServer::shared(kind);
    const bool usedServer = WorkerForkServer::enabled() && (!first || server.started());
    int spawned = usedServer ? launchByServer(server, command, deadline, channels, worker) : 0;
    if (worker.status.get() < 0 && spawned == 0 && usedServer)
        spawned = channels.remake();
    if (worker.status.get() < 0 && spawned == 0)
        spawned = spawn(command, channels, worker.pid);
    channels.closeWorkerEnds();
    return spawned;
}

// Reads what the worker's socket holds into messages, counting everything it sends against the output
// limit (with a little over for the messages' own bytes).
class ChannelIntake {
  public:
    ChannelIntake(std::uint64_t outputLimit, const MessageTypes& accepted)
        : m_messages(outputLimit, accepted), m_outputLimit(outputLimit) {}
    // Until the worker closes its end.
    bool open() const { return m_open; }
    // What fd holds now. The stop it calls for, or WorkerStop::None.
    WorkerStop read(int fd, const WorkerProcess::MessageHandler& onMessage, std::string& refusal) {
        const ssize_t got = ::read(fd, m_chunk, sizeof m_chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return WorkerStop::None;
        if (got <= 0) {
            m_open = false;
            return WorkerStop::None;
        }
        m_received += static_cast<std::uint64_t>(got);
        if (m_received > m_outputLimit + (std::uint64_t(1) << 20))
            return WorkerStop::TooLarge;
        switch (m_messages.take(m_chunk, static_cast<std::size_t>(got), onMessage, refusal)) {
        case MessageAssembler::Verdict::Fine:
            break;
        case MessageAssembler::Verdict::TooLarge:
            return WorkerStop::TooLarge;
        case MessageAssembler::Verdict::Refused:
            return WorkerStop::Refused;
        }
        return WorkerStop::None;
    }

  private:
    MessageAssembler m_messages;
    std::uint64_t m_outputLimit;
    std::uint64_t m_received = 0;
    bool m_open = true;
    char m_chunk[1 << 16];
};

// Ends the run's worker, killed when the run stopped it, and passes on the rest of its standard error.
// Its wait status.
int endWorker(WorkerStop stop, WorkerChannels& channels, const LaunchedWorker& worker, WorkerEnd& end,
              WorkerErrorLines& errorLines) {
    if (stop != WorkerStop::None)
        end.kill();
    channels.closeSocket();
    const int status = end.wait();
    if (worker.status.get() < 0) {
        std::lock_guard lock(runningMutex);
        running().erase(worker.pid);
    }
    errorLines.readFrom(channels.errors());
    errorLines.finish();
    return status;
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
                        const MessageTypes& accepted, const MessageHandler& onMessage, std::string& error,
                        WorkerKind kind) {
    const WorkerLimits limits = given.resolved();
    // Everything from here on, starting the worker included, is within the run's time.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits.seconds));
    const std::string program = programPath();
    if (program.empty()) {
        error = std::string(kErrorPrefix) + "the reader program pictavo-worker is not installed";
        return false;
    }
    WorkerChannels channels;
    if (const int failed = channels.open(drawingFd); failed != 0) {
        error = cannotStartError(failed);
        return false;
    }
    LaunchedWorker worker;
    if (const int failed =
            launch(workerCommand(program, limits, arguments), kind, deadline, channels, worker);
        failed != 0) {
        error = cannotStartError(failed);
        return false;
    }

    WorkerEnd end(worker.pid, worker.status.get());
    WorkerErrorLines errorLines(worker.pid);
    std::string refusal;
    const WorkerStop stop =
        exchange(channels, end, errorLines, limits.outputBytes, accepted, deadline, onMessage, refusal);
    const int status = endWorker(stop, channels, worker, end, errorLines);
    error = runError(stop, refusal, status, limits, errorLines.refusedCall());
    if (!error.empty()) {
        logLine("worker %d: %s", static_cast<int>(worker.pid), error.c_str());
        return false;
    }
    return true;
}

WorkerStop WorkerProcess::exchange(const WorkerChannels& channels, WorkerEnd& end,
                                   WorkerErrorLines& errorLines, std::uint64_t outputLimit,
                                   const MessageTypes& accepted, Clock::time_point deadline,
                                   const MessageHandler& onMessage, std::string& refusal) {
    m_socket = channels.socket();
    m_replies = PendingReplies();
    ChannelIntake intake(outputLimit, accepted);
    WorkerStop stop = WorkerStop::None;
    // Until the worker has ended and its channel is closed, whichever comes first; its standard error is
    // read as it comes. Every wait is bounded by the run's deadline.
    // Without a descriptor for the token its flag is looked at every tenth of a second.
    const int cancelFd = m_cancel ? m_cancel->descriptor() : -1;
    const long long slice = m_cancel && cancelFd < 0 ? 100 : 1 << 30;
    while ((intake.open() || !end.ended()) && stop == WorkerStop::None) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            stop = WorkerStop::TimedOut;
            break;
        }
        if (m_cancel && m_cancel->cancelled()) {
            stop = WorkerStop::Cancelled;
            break;
        }
        // The one set of descriptors this run waits on.
        enum Slot { ChannelSlot, ErrorsSlot, EndSlot, CancelSlot, Slots };
        pollfd waits[Slots];
        for (auto& wait : waits)
            wait = {-1, 0, 0};
        if (intake.open())
            waits[ChannelSlot] = {m_socket, static_cast<short>(POLLIN | (m_replies.empty() ? 0 : POLLOUT)),
                                  0};
        if (errorLines.open())
            waits[ErrorsSlot] = {channels.errors(), POLLIN, 0};
        if (!end.ended())
            waits[EndSlot] = {end.descriptor(), POLLIN, 0};
        if (cancelFd >= 0)
            waits[CancelSlot] = {cancelFd, POLLIN, 0};
        const int ready = ::poll(
            waits, Slots, static_cast<int>(std::min<long long>({left, end.pollingMilliseconds(), slice})));
        if (ready < 0 && errno != EINTR)
            break;
        if (waits[ErrorsSlot].revents)
            errorLines.readFrom(channels.errors());
        if (waits[ChannelSlot].revents & POLLOUT)
            m_replies.sendSome(m_socket);
        if (waits[ChannelSlot].revents & (POLLIN | POLLHUP | POLLERR))
            stop = intake.read(m_socket, onMessage, refusal);
        if (!end.ended())
            end.check(waits[EndSlot].revents != 0);
    }
    m_socket = -1;
    return stop;
}

} // namespace pictavo
