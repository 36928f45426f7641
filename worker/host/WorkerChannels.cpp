// Making the descriptors of one run of a worker.
#include "worker/host/WorkerChannels.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pictavo {

namespace {

// Above the worker's own numbers (0 to 4).
constexpr int kLowestWorkerEnd = 10;

} // namespace

int WorkerChannels::open(int drawingFd) {
    m_drawing.reset(::fcntl(drawingFd, F_DUPFD_CLOEXEC, kLowestWorkerEnd));
    if (m_drawing.get() < 0)
        return errno;
    return remake();
}

int WorkerChannels::remake() {
    int pair[2], errors[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return errno;
    m_socket.reset(pair[0]);
    OwnedDescriptor theirs(pair[1]);
    if (::pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0)
        return errno;
    m_errors.reset(errors[0]);
    OwnedDescriptor errorsTheirs(errors[1]);
    // The worker's end blocks as any standard error does.
    ::fcntl(errorsTheirs.get(), F_SETFL, 0);
    m_channel.reset(::fcntl(theirs.get(), F_DUPFD_CLOEXEC, kLowestWorkerEnd));
    m_standardError.reset(::fcntl(errorsTheirs.get(), F_DUPFD_CLOEXEC, kLowestWorkerEnd));
    return m_channel.get() < 0 || m_standardError.get() < 0 ? errno : 0;
}

void WorkerChannels::closeWorkerEnds() {
    m_drawing.reset();
    m_channel.reset();
    m_standardError.reset();
}

} // namespace pictavo
