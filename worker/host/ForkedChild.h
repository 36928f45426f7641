// Work done in a child process whose only way out is one socket of messages (WorkerProtocol.h): each is
// checked at its header against the largest its kind may be, the whole exchange is bounded in bytes and
// time, and the parent answers the ones that ask, so that a child taken over by what it reads can neither
// flood nor hold up the process that started it.
#pragma once

#include "worker/wire/WorkerProtocol.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pictavo {

class ForkedChild {
  public:
    struct Result {
        int status = 0;        // as waitpid gives it
        bool tooLarge = false; // it sent more than the bound, and was killed
        bool tooLate = false;  // it was not done by the deadline, and was killed
        std::string refusal;   // the parent refused one of its messages (why), and killed it
        std::string error;     // it could not be started: nothing else is set
    };

    // Called in the parent for each whole message; false with refusal set ends the child. Answers go in
    // replies, which are sent as the socket takes them.
    using Handler = std::function<bool(char type, std::string_view payload, PendingReplies& replies,
                                       std::string& refusal)>;

    // Runs work in a forked child, which ends (with _exit) with what work returns; work talks to the
    // parent through the socket it is given. started runs in the parent once the child is forked (threads
    // may start there). The child ends with this process. Call before any thread is started.
    static Result run(const std::function<int(int channel)>& work, const Handler& onMessage,
                      std::size_t maxBytes, double seconds, const std::function<void()>& started = {});
};

} // namespace pictavo
