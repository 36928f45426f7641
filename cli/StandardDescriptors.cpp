// Holding the standard descriptors pictavo-convert was started without, and watching its standard output.
#include "cli/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <unistd.h>

namespace pictavo::cli {

namespace {

// Remembered because poll finds no error on the /dev/null that stands in.
bool startedWithoutStandardOutput = false;

} // namespace

void holdStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        // open takes the lowest free number, so held is normally fd already, and closing it then
        // would undo the hold.
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
        if (fd == STDOUT_FILENO)
            startedWithoutStandardOutput = true;
    }
}

bool standardOutputClosed() {
    // No events are asked for: poll reports errors and hang-ups regardless, and the zero timeout
    // makes it return at once.
    pollfd out{STDOUT_FILENO, 0, 0};
    return startedWithoutStandardOutput ||
           (::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)));
}

} // namespace pictavo::cli
