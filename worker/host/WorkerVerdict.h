// How a run of a worker ends for its caller: why it stopped taking the worker's messages, and the text
// for people of each way it can fail ("The drawing could not be read: …").
#pragma once

#include "worker/wire/WorkerLimits.h"

#include <string>

namespace pictavo {

// What every failure of a worker's run begins with (WorkerProcess::kErrorPrefix).
inline constexpr const char* kWorkerErrorPrefix = "The drawing could not be read: ";

// Why a run stopped taking its worker's messages. All but None kill the worker.
enum class WorkerStop {
    None,      // the worker ended and its channel closed (or waiting on them failed)
    Cancelled, // the run's cancel token
    TimedOut,  // the time limit
    TooLarge,  // the output limit
    Refused,   // a message that makes no sense, or that the handler refused
};

// The error of a run that stopped so, refusal being the reason for Refused. For None the worker's wait
// status tells: empty when it exited normally, else how it stopped (a signal, the memory limit, a system
// call its sandbox refused, refusedCall being its number as its standard error told it or -1, an exit
// status).
std::string runError(WorkerStop stop, const std::string& refusal, int waitStatus, const WorkerLimits& limits,
                     int refusedCall = -1);

// "fchmod (91)" for a system call of this machine's kind, "system call 1234" for a number it does not know.
std::string systemCallName(int number);

// Why no worker could be started (errno): a lack of descriptors, memory or processes says so, for it is
// none of the drawing's doing.
std::string cannotStartError(int error);

} // namespace pictavo
