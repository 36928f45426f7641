// Runs one conversion in a separate, restricted process (pictavo-worker) and reads what it sends back.
// A parser that crashes, hangs or takes all memory then ends only that process: the drawing fails with
// a message that says which, and the program goes on.
#pragma once

#include "worker/host/WorkerVerdict.h"
#include "worker/wire/WorkerKind.h"
#include "worker/wire/WorkerLimits.h"
#include "worker/wire/WorkerProtocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

class CancelToken;
class WorkerChannels;
class WorkerEnd;
class WorkerErrorLines;
enum class WorkerStop;

class WorkerProcess {
  public:
    // Called for each message the worker sends, on the caller's thread. Return false with error set to
    // stop the worker (a message that makes no sense).
    using MessageHandler = std::function<bool(char type, std::string_view payload, std::string& error)>;

    // The limits of workers started from now on (the callers read them from the settings).
    static WorkerLimits defaultLimits();
    static void setDefaultLimits(const WorkerLimits& limits);

    // Where pictavo-worker is: $PICTAVO_WORKER, beside this program, ../libexec/pictavo beside this
    // program, or the build tree's. Empty when none is there.
    static std::string programPath();

    // Starts the worker with arguments (after its own name), the drawing descriptor as its descriptor 3
    // and the message socket as 4, and handles its messages until it ends. The worker is forked by the
    // fork server (WorkerForkServer) when one runs or can be started, else started as a program of its
    // own; either way a new process for this drawing alone. kind picks the fork server: a painting worker
    // finds the renderer loaded, a plain one never maps it. Returns false with a message
    // for people ("The drawing could not be read: …") when it crashed, was stopped at a limit, or the
    // handler refused a message; true when it ended normally (the handler saw its result, if any). A
    // message of a type not in accepted (what the request can produce) is refused at its header.
    bool run(const std::vector<std::string>& arguments, int drawingFd, const WorkerLimits& limits,
             const MessageTypes& accepted, const MessageHandler& onMessage, std::string& error,
             WorkerKind kind = WorkerKind::Plain);

    // A cancelled token kills the worker as its time limit does, and run() then fails with the text of
    // ConversionError::cancelled().
    // The token must outlive run(); null (the default) for none.
    void setCancelToken(const CancelToken* token) { m_cancel = token; }

    // Sends a reply to the running worker, without waiting for it to be read; only from inside the message
    // handler. False when the worker is gone.
    bool reply(char type, std::string_view payload);

    // Kills every running worker and starts no more: for a process that is about to end.
    static void stopAll();

    // Ends the fork servers and waits for every worker process of this one, for a process that is done
    // converting: a process that will not end within seconds is killed. None is left for another to reap.
    static void endAll(double seconds = 5);

    // Readies the workers of a run of this many drawings, of the given kind. With more than one the fork
    // server (WorkerForkServer) of that kind starts now and loads its libraries while the caller does other
    // things. One drawing gets a worker started as a program of its own: the server would only add its fork
    // to it.
    static void prepare(std::size_t drawings, WorkerKind kind = WorkerKind::Plain);

    static constexpr const char* kErrorPrefix = kWorkerErrorPrefix;

  private:
    // Takes the worker's messages and its standard error until it has ended and its channel is closed,
    // or the run stops it (the return says why; refusal then has the reason for a refused message).
    WorkerStop exchange(const WorkerChannels& channels, WorkerEnd& end, WorkerErrorLines& errorLines,
                        std::uint64_t outputLimit, const MessageTypes& accepted,
                        std::chrono::steady_clock::time_point deadline, const MessageHandler& onMessage,
                        std::string& refusal);

    int m_socket = -1;
    PendingReplies m_replies;
    const CancelToken* m_cancel = nullptr;
};

} // namespace pictavo
