/*
 * Runs one conversion from the parent's side. parseInWorker opens the drawing, gives the
 * descriptor to a WorkerProcess and handles the worker's messages in a lambda until the run ends.
 * Local flags shared with that lambda fix the order: images before the result, at most one result,
 * and the file's description only after the converted text. Images go through answerImage, which
 * saves them and sends the reply. What the run itself reports is weighed last and outranks a
 * result already taken.
 */
#include "worker/host/WorkerReader.h"
#include "worker/wire/Refusal.h"
#include "worker/wire/WorkerArguments.h"

#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/Log.h"
#include "base/PrintableText.h"
#include "base/ResourceErrors.h"
#include "core/TMPManager.h"
#include "worker/host/MetadataIntake.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {

// Every container libcdr reads is longer: a RIFF header is 12 bytes, a zip's end record 22.
constexpr off_t kShortestDrawing = 12;

} // namespace

int openDrawingForWorker(const std::string& path, std::string& error) {
    error.clear();
    // The file's kind is known only once it is open, so the open itself must do no harm:
    // O_NONBLOCK returns at once on a pipe without a writer, and O_NOCTTY keeps a terminal from
    // becoming this process's own.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = resourceErrorText(errno);
        return -1;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file checked is the one the worker gets
    // even if the path is replaced meanwhile. A size of 11 is turned away, 12 passes. error stays
    // empty here, which the caller reads as an unsupported file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kShortestDrawing) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor from here and must close it.
    return fd;
}

bool answerImage(WorkerProcess& process, std::string_view bytes, const void* sender, std::size_t& images,
                 std::optional<std::string>& url, std::string& refusal) {
    // Counted before anything is saved, and for empty images too: number kMostImages still passes,
    // the next is refused and leaves no file.
    if (++images > worker::kMostImages) {
        refusal = refusalText(Refusal::TooManyImages);
        return false;
    }
    url.reset();
    if (!bytes.empty())
        url = TMPManager::sharedManager().saveImage(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    bytes.size(), sender);
    // The reply goes out even when there is no URL, as an empty text, so each image within the
    // limit gets its answer.
    if (!process.reply(worker::kImageURL, url ? *url : std::string())) {
        refusal = refusalText(Refusal::ImagesNotTaken);
        return false;
    }
    return true;
}

bool parseInWorker(const std::string& path, const void* sender, const WorkerLimits& limits,
                   ReadDrawing& drawing, ConversionError& error, const CancelToken* cancel,
                   const PagePreviewHandler& onPreview) {
    std::string& xhtml = drawing.xhtml;
    std::size_t& pages = drawing.pages;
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
    // finished means a result of either kind came, converted that it was a success, described that
    // a description was taken. finished without converted is therefore a reported failure, after
    // which no further message is accepted.
    bool finished = false, converted = false, described = false;
    std::size_t images = 0;
    PagePreviewIntake previews;
    std::string failure;
    // The worker reads through the descriptor, so it is told only the last part of the path.
    const std::vector<std::string> arguments = parseWorkerArguments(
        lastPathComponent(path), static_cast<bool>(onPreview), TMPManager::sharedManager().directory());
    // The handler returns true to go on. A case that breaks out of the switch refuses the message
    // as making no sense; one that returns false has set refusal itself.
    const bool ended = process.run(
        arguments, fd, limits, parseMessages(static_cast<bool>(onPreview)),
        [&](char type, std::string_view payload, std::string& refusal) {
            ConvertedMessage result;
            FailedMessage failed;
            std::optional<std::string> url;
            switch (type) {
            case worker::kImage:
                if (finished)
                    break;
                if (!answerImage(process, payload, sender, images, url, refusal))
                    return false;
                if (url)
                    drawing.imageURLs.push_back(*url);
                return true;
            case worker::kConverted:
                // finished is tested first, so a second result never overwrites the first. No
                // pages is refused as well: 0 is what the previews are given while the page count
                // is still unknown.
                if (finished || !decode(payload, result) || result.pages == 0)
                    break;
                pages = static_cast<std::size_t>(result.pages);
                xhtml = std::move(result.text);
                finished = converted = true;
                return true;
            case worker::kPagePreview: {
                // Allowed before the result and after a converted one, but not after a failure,
                // nor when no previews were asked for.
                if (!onPreview || (finished && !converted))
                    break;
                // A picture is only ever shown or compared: one that fails its checks is dropped, and
                // the conversion goes on.
                int page = 0;
                StoredPreview preview;
                std::string reason;
                if (previews.take(payload, converted ? pages : 0, page, preview, reason))
                    onPreview(page, std::move(preview));
                else if (!reason.empty())
                    logLine("%s: the reader's page preview was ignored: %s", printableText(path).c_str(),
                            reason.c_str());
                return true;
            }
            case worker::kMetadata: {
                if (finished && !converted)
                    break;
                // Like a picture, only ever shown: one that fails its checks, comes before the converted
                // text or comes again is dropped, and the conversion goes on.
                std::string reason = !converted  ? "a description of the file before the drawing"
                                     : described ? "a second description of the file"
                                                 : std::string();
                // described is set only when the description was taken, so one that fails its
                // checks does not use up the turn of a later one.
                if (reason.empty() && takeMetadata(payload, drawing.metadata, reason))
                    described = true;
                else
                    logLine("%s: the reader's description of the file was ignored: %s",
                            printableText(path).c_str(), reason.c_str());
                return true;
            }
            case worker::kFailed:
                // The worker may report only these two codes, so it cannot pass its failure off as
                // a cancellation. The code is checked before the cast to int.
                if (finished || !decode(payload, failed) ||
                    (failed.code != ConversionError::kUnsupportedFormat &&
                     failed.code != ConversionError::kGenerationFailed))
                    break;
                error.code = static_cast<int>(failed.code);
                error.description = std::move(failed.description);
                finished = true;
                return true;
            default:
                break;
            }
            refusal = refusalText(Refusal::MakesNoSense);
            return false;
        },
        failure);
    ::close(fd);
    if (ended && !finished)
        failure = std::string(WorkerProcess::kErrorPrefix) + refusalText(Refusal::NoResult);
    // A cancellation counts only if the run failed: a run that ended well just before the token
    // was cancelled keeps its result.
    if (!failure.empty() && cancel && cancel->cancelled()) {
        error = ConversionError::cancelled();
        return false;
    }
    // This replaces whatever the worker reported: if it sends its text and is then stopped by a
    // signal, the conversion still fails.
    if (!failure.empty()) {
        error = ConversionError{ConversionError::kGenerationFailed, failure};
        return false;
    }
    // A failure the worker reported has already filled error; text the caller's drawing held from
    // before must not remain beside it.
    if (!converted)
        xhtml.clear();
    return converted;
}

bool WorkerReader::read(const std::string& path, const void* sender, ReadDrawing& drawing,
                        ConversionError& error, const CancelToken* cancel,
                        const PagePreviewHandler& onPreview) const {
    return parseInWorker(path, sender, WorkerProcess::defaultLimits(), drawing, error, cancel, onPreview);
}

} // namespace pictavo
