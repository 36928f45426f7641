// pictavo-thumbnailer: a drawing's first page as a PNG thumbnail, for file managers (freedesktop
// thumbnailer: "pictavo-thumbnailer -s %s %i %o"). File managers start it once per file, often hundreds
// in a row, so it does only this, in one process: parse, paint the first page with cairo, write one PNG.
// The parse runs in a child behind the same sandbox as the conversion worker: a drawing that crashes the
// parser costs only its own thumbnail, and one that subverts it can write nothing by path (the child
// hands the PNG back, and this process writes it). Like
// the worker it runs under limits of processor time and memory, so that a drawing that never finishes
// parsing, or asks for all memory, cannot hold up the file manager that started it.
#include "CairoPagePainter.h"
#include "FileWriting.h"
#include "PendingFiles.h"
#include "PngRowEncoder.h"
#include "PrintableText.h"
#include "Sandbox.h"
#include "StopSignals.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <getopt.h>
#include <iostream>
#include <new>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pictavo;

namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 4096;

void usage(FILE* out) {
    std::fprintf(out,
                 "Usage: pictavo-thumbnailer [-s SIZE] INPUT.cdr OUTPUT.png\n"
                 "Writes a PNG of the drawing's first page, SIZE pixels (default %d) on its longer side.\n",
                 kDefaultSize);
}

// Ample for a thumbnail: the largest drawings we know take under a second and under 100 MiB.
constexpr rlim_t kProcessorSeconds = 10;
constexpr rlim_t kMemoryBytes = rlim_t(512) << 20;
// Wall time for a parse that sleeps instead of working, and the largest PNG a thumbnail can be.
constexpr int kWallSeconds = 2 * kProcessorSeconds + 5;
constexpr std::size_t kLargestPng = std::size_t(kMaxSize) * kMaxSize * 4 + (1 << 20);

// Written from a signal handler and the allocation failure handler, where nothing may be allocated: made
// once the input is known.
std::string& timeMessage() {
    static std::string message;
    return message;
}
std::string& memoryMessage() {
    static std::string message;
    return message;
}

[[noreturn]] void endWith(const std::string& message) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

void onProcessorLimit(int) {
    endWith(timeMessage());
}

void onOutOfMemory() {
    endWith(memoryMessage());
}

// The limits go on before the drawing is opened; the sandbox then refuses any change to them. At the
// soft processor limit SIGXCPU ends the program with a message; the hard one, a second later, kills it
// should that not happen. No core dumps: a drawing's memory stays out of crash reports.
void applyLimits(const std::string& input) {
    timeMessage() = "pictavo-thumbnailer: " + input + ": took more than " +
                    std::to_string(kProcessorSeconds) + " s of processor time\n";
    memoryMessage() = "pictavo-thumbnailer: " + input + ": needs more than " +
                      std::to_string(kMemoryBytes >> 20) + " MiB of memory\n";
    std::signal(SIGXCPU, onProcessorLimit);
    std::set_new_handler(onOutOfMemory);
    const rlimit processor{kProcessorSeconds, kProcessorSeconds + 1}, memory{kMemoryBytes, kMemoryBytes},
        core{0, 0};
    ::setrlimit(RLIMIT_CPU, &processor);
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_CORE, &core);
}

// PICTAVO_THUMBNAILER_TEST_HOOK, for the tests: "limits" prints the process's limits on standard output
// once the sandbox is up, "memory" then allocates until the memory limit stops it, "write:PATH" tries to
// make the file PATH and says "write refused" or "write ALLOWED" on standard output.
void runTestHook() {
    const char* hook = std::getenv("PICTAVO_THUMBNAILER_TEST_HOOK");
    if (!hook)
        return;
    if (const std::string_view text = hook; text.starts_with("write:")) {
        const std::string path(text.substr(6));
        const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::cout << (made < 0 ? "write refused" : "write ALLOWED") << std::endl;
        if (made >= 0)
            ::close(made);
    } else if (std::string(hook) == "limits") {
        std::ifstream limits("/proc/self/limits");
        std::cout << limits.rdbuf() << std::flush;
    } else if (std::string(hook) == "memory") {
        for (std::vector<char*> held;;)
            held.push_back(new char[std::size_t(64) << 20]);
    }
}

int fail(const std::string& input, const std::string& message) {
    // A file manager hands over any name a folder holds; a terminal would act on its control characters.
    std::fprintf(stderr, "pictavo-thumbnailer: %s: %s\n", printableText(input).c_str(),
                 printableText(message).c_str());
    return 1;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The drawing opened for reading before the sandbox goes up; only regular files, so that a named pipe or
// a device never blocks the file manager's queue.
int openDrawing(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// In the child: the parse and the painting behind the sandbox, with nothing writable; the PNG goes to out.
int makeThumbnail(int drawingFd, int size, const std::string& input, int out) {
    std::string error;
    worker::SandboxReport report;
    if (!worker::applySandbox({}, report, error))
        return fail(input, "cannot restrict the parser: " + error);
    runTestHook();

    librevenge::RVNGFileStream stream(("/proc/self/fd/" + std::to_string(drawingFd)).c_str());
    if (!libcdr::CDRDocument::isSupported(&stream))
        return fail(input, "Unsupported file format!");
    render::CairoPagePainter painter;
    stream.seek(0, librevenge::RVNG_SEEK_SET);
    if (!libcdr::CDRDocument::parse(&stream, &painter))
        return fail(input, "the drawing cannot be read (the parse failed)");
    if (painter.pageCount() == 0)
        return fail(input, "no pages");

    const render::Rect box = painter.contentBox();
    const double longer = std::max(box.width, box.height);
    if (!(longer > 0))
        return fail(input, "empty page");
    render::ImageBuffer pixels;
    if (!painter.paint(box, size / longer, pixels, error))
        return fail(input, error);
    // Opaque (painted onto white): written as RGB with the fast settings the bitmap exports use, the
    // rows packed in place.
    unsigned char* rgb = pixels.pixels.data();
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.pixels.data() +
                                                                 static_cast<std::size_t>(y) * pixels.stride);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t pixel = row[x];
            *rgb++ = (pixel >> 16) & 255;
            *rgb++ = (pixel >> 8) & 255;
            *rgb++ = pixel & 255;
        }
    }
    std::string png;
    if (!render::PngRowEncoder::encode(pixels.width, pixels.height, false, pixels.pixels.data(),
                                       pixels.width * 3, png, error))
        return fail(input, error);
    for (std::size_t at = 0; at < png.size();) {
        const ssize_t written = ::write(out, png.data() + at, png.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return 1;
        at += static_cast<std::size_t>(written);
    }
    return 0;
}

// The parse and the painting run in a child that may write nothing by path, whether or not the kernel
// has Landlock: it hands the PNG back through a pipe, and this process writes the thumbnail. Returns 0
// with png filled, or the exit status to end with (the child has said why). A child that outlives its
// processor limit by sleeping is killed at a deadline of wall time.
int thumbnailInChild(int drawingFd, int size, const std::string& input, std::string& png) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return fail(input, std::strerror(errno));
    std::fflush(nullptr); // nothing buffered here may be written twice
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return fail(input, std::strerror(error));
    }
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ends[0]);
        const int status = makeThumbnail(drawingFd, size, input, ends[1]);
        std::fflush(nullptr);
        _exit(status);
    }
    ::close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWallSeconds);
    bool complete = false, killed = false;
    char chunk[1 << 16];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            killed = true;
            break;
        }
        const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        if (png.size() + static_cast<std::size_t>(got) > kLargestPng) {
            killed = true;
            break;
        }
        png.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (killed)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed)
        return fail(input, "took more than " + std::to_string(kWallSeconds) + " s");
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        // The hard processor limit, a second after the soft one went unheeded.
        std::fputs(timeMessage().c_str(), stderr);
        return 1;
    }
    if (!WIFEXITED(status) || !complete || png.empty())
        return fail(input, "the parser stopped unexpectedly");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    fileCreationMask();
    // Killed by a file manager's time limit: the half-written thumbnail goes.
    cli::StopSignals::watch([] { PendingFiles::shared().removeAllAndHold(); });

    int size = kDefaultSize;
    static const option longOptions[] = {{"size", required_argument, nullptr, 's'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "s:h", longOptions, nullptr)) != -1;) {
        if (c == 's') {
            char* end = nullptr;
            const long value = std::strtol(optarg, &end, 10);
            if (!end || *end != '\0' || value < 1 || value > kMaxSize) {
                std::fprintf(stderr, "pictavo-thumbnailer: size must be 1 to %d\n", kMaxSize);
                return 2;
            }
            size = static_cast<int>(value);
        } else if (c == 'h') {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (argc - optind != 2) {
        usage(stderr);
        return 2;
    }
    const std::string input = argv[optind];
    const std::string output = argv[optind + 1];

    applyLimits(input);
    std::string error;
    const int fd = openDrawing(input, error);
    if (fd < 0)
        return fail(input, error);
    const std::string outputFolder = folderOf(output);
    struct stat folderStatus {};
    if (::stat(outputFolder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        return fail(output, "no such folder");
    std::string png;
    if (const int status = thumbnailInChild(fd, size, input, png); status != 0)
        return status;
    // Never a half-written thumbnail under the name the file manager reads.
    if (!writeFileAtomically(output, png, false, error))
        return fail(output, error);
    return 0;
}
