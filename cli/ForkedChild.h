// Work done in a child process whose only way out is a pipe: what it writes there comes back as bytes,
// read with a size bound and a deadline, so that a child taken over by what it reads can neither flood
// nor hold up the process that started it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pictavo::cli {

class ForkedChild {
  public:
    struct Result {
        std::string bytes;     // what the child wrote, at most the bound
        int status = 0;        // as waitpid gives it
        bool tooLarge = false; // it wrote more than the bound, and was killed
        bool tooLate = false;  // it was not done by the deadline, and was killed
        std::string error;     // it could not be started: nothing else is set
    };

    // Runs work in a forked child, which ends (with _exit) with what work returns; work writes its result
    // to the descriptor it is given. The child ends with this process. Call before any thread is started.
    static Result run(const std::function<int(int out)>& work, std::size_t maxBytes, double seconds);
};

} // namespace pictavo::cli
