// The descriptors of one run of a worker: the drawing, the message socket and the standard error pipe,
// our ends and the worker's. The worker's ends are above the numbers the worker gets, so that one dup2
// cannot overwrite the source of another.
#pragma once

#include "worker/host/OwnedDescriptor.h"

namespace pictavo {

class WorkerChannels {
  public:
    // Takes a copy of drawingFd and makes the socket and the pipe. 0 or an errno value.
    int open(int drawingFd);
    // Makes the socket and the pipe again, for a worker started after the fork server failed to launch
    // one: a server that took the request may have handed the first pair to a child already. 0 or an
    // errno value.
    int remake();
    // Closes the worker's ends and the drawing, once the worker has them or will never get them.
    void closeWorkerEnds();
    // Closes our end of the socket: the worker then sees its channel closed.
    void closeSocket() { m_socket.reset(); }

    // Our ends.
    int socket() const { return m_socket.get(); }
    int errors() const { return m_errors.get(); }
    // The worker's.
    int drawing() const { return m_drawing.get(); }
    int channel() const { return m_channel.get(); }
    int standardError() const { return m_standardError.get(); }

  private:
    OwnedDescriptor m_drawing;
    OwnedDescriptor m_socket;
    OwnedDescriptor m_errors;
    OwnedDescriptor m_channel;
    OwnedDescriptor m_standardError;
};

} // namespace pictavo
