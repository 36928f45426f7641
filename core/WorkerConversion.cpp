/*
 * Converts one drawing in a separate worker process and turns what comes back into pages and text,
 * or into an error. convertInWorker opens the file itself, hands the descriptor to
 * WorkerProcess::run and gets each message in a handler, which saves images through the store and
 * takes one result at most. Success needs both a result message and a good end of the worker, so
 * it is decided only after run has returned.
 */
#include "WorkerConversion.h"

#include "CancelToken.h"
#include "FileURL.h"
#include "ResourceErrors.h"
#include "TMPManager.h"
#include "WorkerChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {

// Every container libcdr reads is longer: a RIFF header is 12 bytes, a zip's end record 22.
constexpr off_t kShortestDrawing = 12;

} // namespace

// Returns a descriptor that the caller closes, or -1. With -1, a text in error tells of a lack of
// resources, while an empty one makes convertInWorker report an unsupported format.
int openDrawingForWorker(const std::string& path, std::string& error) {
    error.clear();
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the test for a regular
    // file below then turns the pipe away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = resourceErrorText(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kShortestDrawing) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool answerImage(WorkerProcess& process, std::string_view bytes, const void* sender) {
    const auto url = TMPManager::sharedManager().saveImage(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sender);
    // A failed save is answered too, with an empty text, so that the worker gets a reply for the
    // image it sent.
    return process.reply(worker::kImageURL, url ? *url : std::string());
}

bool convertInWorker(const std::string& path, const void* sender, const WorkerLimits& limits,
                     std::string& xhtml, std::size_t& pages, ConversionError& error,
                     const CancelToken* cancel) {
    if (cancel && cancel->cancelled()) {
        error = ConversionError::cancelled();
        return false;
    }
    std::string openError;
    const int fd = openDrawingForWorker(path, openError);
    if (fd < 0) {
        error = openError.empty()
                    ? ConversionError{ConversionError::kUnsupportedFormat, "Unsupported file format!"}
                    : ConversionError{ConversionError::kGenerationFailed, openError};
        return false;
    }
    WorkerProcess process;
    process.setCancelToken(cancel);
    bool finished = false, converted = false;
    std::string failure;
    const bool ended = process.run(
        {"--name", lastPathComponent(path), "parse", TMPManager::sharedManager().directory()}, fd, limits,
        [&](char type, std::string_view payload, std::string& refusal) {
            MessageReader reader(payload);
            std::uint64_t number = 0;
            switch (type) {
            case worker::kImage:
                if (finished || !answerImage(process, payload, sender)) {
                    refusal = "the reader's images could not be taken";
                    return false;
                }
                return true;
            case worker::kConverted:
                // A result is taken once, with at least one page and no bytes left over; otherwise
                // the break leads to the refusal below.
                if (finished || !reader.number(number) || number == 0 || !reader.text(xhtml) ||
                    !reader.atEnd())
                    break;
                pages = static_cast<std::size_t>(number);
                finished = converted = true;
                return true;
            case worker::kFailed:
                if (finished || !reader.number(number) || !reader.text(error.description) ||
                    !reader.atEnd() ||
                    (number != ConversionError::kUnsupportedFormat &&
                     number != ConversionError::kGenerationFailed))
                    break;
                error.code = static_cast<int>(number);
                finished = true;
                return true;
            default:
                break;
            }
            refusal = "the reader sent a message that makes no sense";
            return false;
        },
        failure);
    ::close(fd);
    // A worker can exit with status 0 without having sent kConverted or kFailed, which run alone
    // does not notice.
    if (ended && !finished)
        failure = std::string(WorkerProcess::kErrorPrefix) + "the reader ended without a result";
    // The token is asked first because a cancelled run leaves a failure text too, which would
    // otherwise be reported as kGenerationFailed.
    if (!failure.empty() && cancel && cancel->cancelled()) {
        error = ConversionError::cancelled();
        return false;
    }
    if (!failure.empty()) {
        error = ConversionError{ConversionError::kGenerationFailed, failure};
        return false;
    }
    if (!converted)
        xhtml.clear();
    return converted;
}

} // namespace pictavo
