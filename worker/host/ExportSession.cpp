// The messages of an export worker and what its end makes of the drawing (ExportSession.h).
#include "worker/host/ExportSession.h"
#include "worker/wire/Refusal.h"

#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/PrintableText.h"
#include "convert/OutputErrors.h"
#include "convert/OutputNaming.h"
#include "core/TMPManager.h"
#include "fonts/FontFamilies.h"
#include "worker/host/PrivateExportFolder.h"
#include "worker/host/ReceivedFilesPublishing.h"
#include "worker/host/WorkerReader.h"
#include "worker/wire/WorkerArguments.h"

#include <optional>
#include <ostream>
#include <unistd.h>

namespace pictavo {

namespace {

// Why a worker is stopped when what it sent cannot be written here.
constexpr const char* kNotWritten = "its output could not be written";
// What the drawing fails with when the stream it goes to takes no more.
constexpr const char* kStreamNotWritten = "cannot write to the output stream";

// The store's name of an image (its file name without the extension), from its URL.
std::string storeStem(const std::string& url) {
    const auto path = pathFromFileURL(url);
    if (!path)
        return {};
    const std::string file = lastPathComponent(*path);
    return file.substr(0, file.rfind('.'));
}

} // namespace

ExportSession::ExportSession(const std::string& drawingPath, const convert::OutputOptions& options,
                             std::ostream* stream, const CancelToken* cancel, LockedFolder folder)
    : m_drawingPath(drawingPath), m_options(options), m_stream(stream), m_cancel(cancel),
      m_baseName(convert::outputBaseName(drawingPath)), m_limits(WorkerProcess::defaultLimits().resolved()),
      m_folder(std::move(folder)),
      m_files(m_folder.path(), m_baseName, options.format, m_storeStems, m_limits.outputBytes) {}

void ExportSession::run(int drawingFd) {
    const std::vector<std::string> arguments =
        exportWorkerArguments(lastPathComponent(m_drawingPath), TMPManager::sharedManager().directory(),
                              m_stream != nullptr, m_baseName, m_options);
    m_process.setCancelToken(m_cancel);
    std::string failure;
    m_process.run(
        arguments, drawingFd, m_limits, exportMessages(m_stream != nullptr, m_options.previewCheck),
        [this](char type, std::string_view payload, std::string& refusal) {
            return onMessage(type, payload, refusal);
        },
        failure, convert::paintsOutput(m_options) ? WorkerKind::Painting : WorkerKind::Plain);
    takeEnd(std::move(failure));
}

bool ExportSession::onMessage(char type, std::string_view payload, std::string& refusal) {
    if (!m_resultTaken && take(type, payload, refusal))
        return true;
    if (refusal.empty())
        refusal = refusalText(Refusal::MakesNoSense);
    return false;
}

// Images come before the first file, the stream's bytes only for an export onto a stream, the files only
// for one into a folder, and a check only when one was asked for, and once.
bool ExportSession::take(char type, std::string_view payload, std::string& refusal) {
    switch (type) {
    case worker::kImage:
        return m_files.names().empty() && takeImage(payload, refusal);
    case worker::kStreamBytes:
        return m_stream && takeStreamBytes(payload, refusal);
    case worker::kFileStart:
        return !m_stream && takeFileStart(payload, refusal);
    case worker::kFileBytes:
        return !m_stream && takeFileBytes(payload, refusal);
    case worker::kPreviewCheck:
        return !m_check.ran && m_options.previewCheck && takePreviewCheck(payload);
    case worker::kFonts:
        return !m_fontsTaken && takeFonts(payload);
    case worker::kOutcome:
        return takeOutcome(payload, refusal);
    }
    return false;
}

bool ExportSession::takeImage(std::string_view payload, std::string& refusal) {
    std::optional<std::string> url;
    if (!answerImage(m_process, payload, &m_outcome, m_imageCount, url, refusal))
        return false;
    if (url) {
        m_imageURLs.push_back(*url);
        m_storeStems.insert(storeStem(*url));
    }
    return true;
}

bool ExportSession::takeStreamBytes(std::string_view payload, std::string& refusal) {
    m_streamedBytes += payload.size();
    if (m_streamedBytes > m_limits.outputBytes) {
        refusal = refusalText(Refusal::MoreThanOutput, m_limits.outputBytes);
        return false;
    }
    m_stream->write(payload.data(), static_cast<std::streamsize>(payload.size()));
    if (*m_stream)
        return true;
    // The worker is stopped, and the drawing fails as one whose output could not be written here.
    return stopUnwritten(kStreamNotWritten, refusal);
}

bool ExportSession::takeFileStart(std::string_view payload, std::string& refusal) {
    std::string error;
    const ReceivedFiles::Verdict verdict = m_files.start(payload, error);
    return takeFileVerdict(verdict, std::move(error), refusal);
}

bool ExportSession::takeFileBytes(std::string_view payload, std::string& refusal) {
    std::string error;
    const ReceivedFiles::Verdict verdict = m_files.append(payload, error);
    return takeFileVerdict(verdict, std::move(error), refusal);
}

bool ExportSession::takeFileVerdict(ReceivedFiles::Verdict verdict, std::string error, std::string& refusal) {
    if (verdict == ReceivedFiles::Verdict::Taken)
        return true;
    if (verdict == ReceivedFiles::Verdict::NotWritten)
        return stopUnwritten(std::move(error), refusal);
    refusal = std::move(error);
    return false;
}

bool ExportSession::takePreviewCheck(std::string_view payload) {
    return decode(payload, m_check);
}

// The worker's names are bounded here as text from anyone would be.
bool ExportSession::takeFonts(std::string_view payload) {
    FontsMessage message;
    if (!decode(payload, message))
        return false;
    m_fonts = fonts::boundedFamilies(message.families);
    m_fontsTaken = true;
    return true;
}

bool ExportSession::takeOutcome(std::string_view payload, std::string& refusal) {
    if (!decode(payload, m_result))
        return false;
    m_resultTaken = true;
    std::string error;
    if (m_files.finish(error))
        return true;
    return stopUnwritten(std::move(error), refusal);
}

bool ExportSession::stopUnwritten(std::string error, std::string& refusal) {
    m_ownWriteError = std::move(error);
    refusal = kNotWritten;
    return false;
}

// This process's own failure to write comes first. A worker that ended well has still failed its drawing
// unless it sent its outcome, that outcome names exactly the files it sent, and its check is of pages it
// converted.
void ExportSession::takeEnd(std::string failure) {
    const std::string prefix = WorkerProcess::kErrorPrefix;
    if (!m_ownWriteError.empty())
        failure = m_ownWriteError;
    else if (failure.empty() && !m_resultTaken)
        failure = prefix + refusalText(Refusal::NoResult);
    else if (failure.empty() && m_result.converted && !m_stream && m_result.files != m_files.names())
        failure = prefix + refusalText(Refusal::MakesNoSense);
    else if (failure.empty() && m_check.ran && (!m_result.converted || m_check.pages.size() > m_result.pages))
        failure = prefix + refusalText(Refusal::CheckBeyondPages);
    m_outcome.converted = m_result.converted;
    m_outcome.pages = static_cast<std::size_t>(m_result.pages);
    m_outcome.error = printableText(m_result.error, 4096);
    // A worker that ended before the cancel came has its result used; one killed for it is stopped.
    m_outcome.stopped = !failure.empty() && m_cancel && m_cancel->cancelled();
    if (m_outcome.stopped) {
        m_outcome.converted = false;
        m_outcome.error = convert::kStoppedText;
    } else if (!failure.empty()) {
        m_outcome.converted = false;
        m_outcome.error = failure;
    }
}

convert::FileOutcome ExportSession::publish() {
    if (m_outcome.converted && m_stream) {
        m_stream->flush();
        if (!*m_stream) {
            m_outcome.converted = false;
            m_outcome.error = kStreamNotWritten;
        }
    } else if (m_outcome.converted) {
        publishFiles();
    }
    if (!m_outcome.converted && !m_outcome.stopped && !m_stream)
        m_outcome.error =
            convert::outputWriteError(m_outcome.error, convert::askedOutputPath(m_options, m_baseName));
    if (m_folder)
        removePrivateFolder(m_folder.path());
    // The outputs have their own copies of the images; the store's go with the conversion, as they do
    // when the drawing is converted in this process.
    for (const auto& url : m_imageURLs)
        if (const auto path = pathFromFileURL(url))
            ::unlink(path->c_str());
    if (!m_outcome.converted) {
        m_outcome.output.clear();
        m_outcome.otherFiles.clear();
    } else {
        m_outcome.previewCheck = std::move(m_check);
        m_outcome.fonts = std::move(m_fonts);
    }
    return std::move(m_outcome);
}

void ExportSession::publishFiles() {
    std::string error;
    if (!publishReceivedFiles(m_folder.path(), m_options.folder, m_baseName, m_options.format, m_result.files,
                              m_storeStems, m_outcome, error)) {
        m_outcome.converted = false;
        m_outcome.error = error;
    }
}

} // namespace pictavo
