// pictavo-thumbnailer: a drawing's first page as a PNG thumbnail, for file managers (freedesktop
// thumbnailer: "pictavo-thumbnailer -s %s %i %o"). File managers start it once per file, often hundreds
// in a row, so it does only this: take the drawing's own thumbnail (what the authoring application shows
// for the file) when it is large enough for the size asked for, else the picture of the first page that
// the drawing carries when that is, else convert the drawing and paint its first page framed by its page
// rectangle, as the viewer shows it; then write one PNG. Drawing is the work of a module
// (ThumbnailEngine.h), loaded only when the picture will not do, so that most drawings of recent versions
// never cost the converter's and the renderer's libraries.
// The drawing is read in a child process behind the same sandbox as the conversion worker, with nothing
// writable: a drawing that crashes the parser costs only its own thumbnail, and one that subverts it can
// write no file at all, with or without Landlock. The child sends the PNG's bytes, and the images its
// conversion saves, over a socket; this process, which never reads the drawing, takes them with size bounds
// and a deadline, saves the images where the child may read them (as a worker's parent does) and writes
// the thumbnail. Like the worker the child runs under limits of processor time and memory, so that a
// drawing that never finishes parsing, or asks for all memory, cannot hold up the file manager that
// started it.
#include "base/FileWriting.h"
#include "base/PendingFiles.h"
#include "base/PrintableText.h"
#include "cli/PreviewThumbnail.h"
#include "cli/StopSignals.h"
#include "cli/ThumbnailModule.h"
#include "core/TMPManager.h"
#include "images/PngRowEncoder.h"
#include "previews/StoredPreviews.h"
#include "worker/child/MemoryLimit.h"
#include "worker/child/Sandbox.h"
#include "worker/host/ForkedChild.h"
#include "worker/host/ThumbnailMessages.h"
#include "worker/wire/WorkerProtocol.h"

#include <librevenge-stream/librevenge-stream.h>

#include <algorithm>
#include <cerrno>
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
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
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
// Wall time for the child, which may also wait for the disk: twice its processor time.
constexpr double kChildSeconds = 2.0 * kProcessorSeconds;
// The largest PNG the child can honestly make: 4096 × 4096 RGB stored uncompressed, plus zlib's and
// PNG's framing, is under 49 MiB.
constexpr std::size_t kMostPngBytes = std::size_t(64) << 20;
// All the child may send: its images, of which it cannot hold more than its memory, and the PNG.
constexpr std::size_t kMostBytes = std::size_t(kMemoryBytes) + kMostPngBytes;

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

// The child's limits, before it reads the drawing; the sandbox then refuses any change to them. At the
// soft processor limit SIGXCPU ends it with a message; the hard one, a second later, kills it should that
// not happen. No core dumps: a drawing's memory stays out of crash reports.
void applyLimits(const std::string& input) {
    timeMessage() = "pictavo-thumbnailer: " + input + ": took more than " +
                    std::to_string(kProcessorSeconds) + " s of processor time\n";
    memoryMessage() = "pictavo-thumbnailer: " + input + ": needs more than " +
                      std::to_string(kMemoryBytes >> 20) + " MiB of memory\n";
    std::signal(SIGXCPU, onProcessorLimit);
    std::set_new_handler(onOutOfMemory);
    const rlimit processor{kProcessorSeconds, kProcessorSeconds + 1}, core{0, 0};
    ::setrlimit(RLIMIT_CPU, &processor);
    worker::limitMemory(kMemoryBytes, onOutOfMemory);
    ::setrlimit(RLIMIT_CORE, &core);
}

// PICTAVO_THUMBNAILER_TEST_HOOK, for the tests: "limits" prints the parsing process's limits on standard
// output once its sandbox is up, "memory" then allocates until the memory limit stops it, "write" tries to
// create a file in the output's folder and in the folder above and prints "write-inside" and
// "write-outside" each followed by "refused" or "ALLOWED".
void runTestHook(const std::string& outputFolder) {
    const char* hook = std::getenv("PICTAVO_THUMBNAILER_TEST_HOOK");
    if (!hook)
        return;
    if (std::string(hook) == "limits") {
        std::ifstream limits("/proc/self/limits");
        std::cout << limits.rdbuf() << std::flush;
    } else if (std::string(hook) == "memory") {
        for (std::vector<char*> held;;)
            held.push_back(new char[std::size_t(64) << 20]);
    } else if (std::string(hook) == "write") {
        for (const auto& [what, folder] : {std::pair<std::string, std::string>{"write-inside", outputFolder},
                                           {"write-outside", outputFolder + "/.."}}) {
            const std::string path = folder + "/pictavo-thumbnailer-probe";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            std::cout << what << (fd < 0 ? " refused" : " ALLOWED") << std::endl;
            if (fd >= 0) {
                ::close(fd);
                ::unlink(path.c_str());
            }
        }
    }
}

int fail(const std::string& input, const std::string& message) {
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

// Whether every pixel is white: a first page with nothing on it gets no thumbnail, so that the file
// manager keeps its usual icon.
bool isBlank(const render::ImageBuffer& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.pixels.data() +
                                                                 static_cast<std::size_t>(y) * pixels.stride);
        for (int x = 0; x < pixels.width; ++x)
            if ((row[x] & 0xffffff) != 0xffffff)
                return false;
    }
    return true;
}

// Opaque pixels (painted onto white) as RGB with the fast settings the bitmap exports use, the rows
// packed in place.
bool encodeOpaque(render::ImageBuffer& pixels, std::string& png, std::string& error) {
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
    return PngRowEncoder::encode(pixels.width, pixels.height, false, pixels.pixels.data(), pixels.width * 3,
                                 png, error);
}

// The drawing's own thumbnail, or else its picture of page 1, scaled, when it will do; null pixels
// otherwise. One that is there but cannot be read is said on standard error and passed over.
render::ImageBuffer fromStoredPreview(const std::string& path, const std::string& input, int size) {
    librevenge::RVNGFileStream stream(path.c_str());
    const StoredPreviews stored(stream);
    const auto unusable = [&](const StoredPreview& picture, const char* instead) {
        if (picture.problem == PreviewProblem::Unusable)
            std::fprintf(stderr, "pictavo-thumbnailer: %s: %s (%s); %s instead\n",
                         printableText(input).c_str(), describe(picture.problem),
                         printableText(picture.reason).c_str(), instead);
    };
    StoredPreview own = stored.thumbnail();
    unusable(own, "taking the first page");
    if (cli::PreviewThumbnail::thumbnailFits(own, size))
        return cli::PreviewThumbnail::scaled(std::move(own.image), size);
    StoredPreview preview = stored.page(1);
    unusable(preview, "drawing the first page");
    if (!cli::PreviewThumbnail::fits(preview, size))
        return {};
    return cli::PreviewThumbnail::scaled(std::move(preview.image), size);
}

// The child: reads the drawing under its limits, behind the sandbox with nothing writable, and sends the
// PNG's bytes over channel. Its failures it tells on standard error itself; 0 when the bytes went out
// whole.
int makeThumbnail(int drawingFd, const std::string& input, const std::string& outputFolder, int size,
                  const std::string& imageFolder, int channel) {
    applyLimits(input);
    // From here on: no network, no programs, no file written by path.
    std::string error;
    worker::SandboxOptions sandbox;
    sandbox.readable.descriptors.push_back(drawingFd);
    sandbox.readable.folders.push_back(imageFolder);
    if (const std::string module = cli::ThumbnailModule::path(); !module.empty())
        sandbox.readable.folders.push_back(module.substr(0, module.rfind('/')));
    worker::SandboxReport report;
    if (!worker::applySandbox(sandbox, report, error))
        return fail(input, "cannot restrict the reader: " + error);
    runTestHook(outputFolder);

    const std::string path = "/proc/self/fd/" + std::to_string(drawingFd);
    render::ImageBuffer pixels = fromStoredPreview(path, input, size);
    if (pixels.isNull()) {
        const cli::ThumbnailEngine* engine = cli::ThumbnailModule::load(error);
        if (!engine)
            return fail(input, error);
        if (!engine->paintFirstPage(path, size, channel, imageFolder, pixels, error))
            return fail(input, error);
    }
    if (isBlank(pixels))
        return fail(input, "the first page shows nothing");
    std::string png;
    if (!encodeOpaque(pixels, png, error))
        return fail(input, error);
    return sendStream(channel, png) ? 0 : 1;
}

// Why the child gave no thumbnail, when it could not say so itself; empty when it did.
std::string childFailure(const ForkedChild::Result& child, const std::string& png) {
    if (!child.error.empty())
        return "cannot start the reader: " + child.error;
    if (!child.refusal.empty())
        return child.refusal;
    if (child.tooLarge)
        return "the reader gave back more than " + std::to_string(kMostBytes >> 20) + " MiB";
    if (child.tooLate)
        return "took longer than " + std::to_string(static_cast<int>(kChildSeconds)) + " s";
    if (WIFSIGNALED(child.status))
        return std::string("the reader ended by signal ") + std::to_string(WTERMSIG(child.status)) + " (" +
               strsignal(WTERMSIG(child.status)) + ")";
    if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) == 1)
        return {};
    if (WEXITSTATUS(child.status) == worker::kExitRefusedCall)
        return "the reader's sandbox refused a system call it made (its number is told above)";
    if (WEXITSTATUS(child.status) != 0)
        return "the reader failed (exit status " + std::to_string(WEXITSTATUS(child.status)) + ")";
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return "the reader gave back no PNG";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    fileCreationMask();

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

    std::string error;
    const int fd = openDrawing(input, error);
    if (fd < 0)
        return fail(input, error);
    const std::string outputFolder = folderOf(output);
    struct stat folderStatus {};
    if (::stat(outputFolder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        return fail(output, "no such folder");

    // The images a conversion in the child saves: made here, before any thread, and taken away whatever
    // becomes of the thumbnail.
    const std::string imageFolder = TMPManager::sharedManager().directory();
    const auto cleanUp = [] {
        PendingFiles::shared().removeAllAndHold();
        TMPManager::sharedManager().removeFolderAndHold();
    };
    ThumbnailMessages messages(kMostPngBytes);
    // Before any thread: the child is forked from this process as it is. Once it is, a file manager's
    // time limit that kills this process takes away the images and any half-written thumbnail.
    const ForkedChild::Result child = ForkedChild::run(
        [&](int channel) { return makeThumbnail(fd, input, outputFolder, size, imageFolder, channel); },
        [&](char type, std::string_view payload, PendingReplies& replies, std::string& refusal) {
            return messages.take(type, payload, replies, refusal);
        },
        kMostBytes, kChildSeconds, [&] { cli::StopSignals::watch(cleanUp); });
    ::close(fd);
    TMPManager::sharedManager().removeFolderAndHold();
    if (const std::string failure = childFailure(child, messages.png()); !failure.empty())
        return fail(input, failure);
    if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0)
        return 1; // the child said why

    // Never a half-written thumbnail under the name the file manager reads.
    if (!writeFileAtomically(output, messages.png(), false, error))
        return fail(output, error);
    return 0;
}
