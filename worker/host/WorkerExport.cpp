#include "worker/host/WorkerExport.h"
#include "worker/wire/WorkerArguments.h"

#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "core/ImageReferences.h"
#include "base/LockedFolder.h"
#include "base/Log.h"
#include "convert/OutputErrors.h"
#include "convert/OutputNaming.h"
#include "base/PendingFiles.h"
#include "base/PrintableText.h"
#include "worker/host/ReceivedFiles.h"
#include "base/ResourceErrors.h"
#include "core/TMPManager.h"
#include "worker/host/WorkerConversion.h"
#include "worker/host/WorkerFileNames.h"
#include "worker/host/WorkerProcess.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo::batch {

namespace {

constexpr const char* kPrivateFolderPrefix = ".pictavo-worker-";

std::string refusedFile(const std::string& name) {
    return std::string(WorkerProcess::kErrorPrefix) + refusedWorkerFile(name);
}

// The only place the worker's files go: a folder of this process's own in the output folder, so that the
// finished files are only renamed into place (same file system) and a stopped run removes it. Locked while
// this process lives, so that after a run that was killed the next one into the folder removes what it left:
// the first time this process uses an output folder it reclaims such folders there. errno says why when
// it cannot be made.
LockedFolder makePrivateFolder(const std::string& outputFolder) {
    static std::mutex sweptMutex;
    static std::set<std::string> swept;
    if (std::lock_guard lock(sweptMutex); swept.insert(outputFolder).second)
        LockedFolder::reclaimAbandoned(outputFolder, kPrivateFolderPrefix);
    LockedFolder folder;
    int error = 0;
    PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        folder = LockedFolder::make(outputFolder, kPrivateFolderPrefix);
        error = errno;
        if (folder)
            paths.insert(folder.path());
        return bool(folder);
    });
    errno = error;
    return folder;
}

// Empties and removes the private folder, and whatever the worker made in it.
void removePrivateFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec); // never follows a link out of it
    PendingFiles::shared().forget({folder});
}

// A file the worker reports must be a plain file directly inside its private folder, of its own (not a
// link to a file elsewhere). Its name is then checked against the names this process expects, which
// begin with the drawing's name or the store's: a dot-name passes only for a drawing named so.
bool isOwnFile(const std::string& path, const std::string& folder, std::string& name) {
    name = path;
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/')
        return false;
    name = path.substr(folder.size() + 1);
    struct stat info {};
    return name.find('/') == std::string::npos && name != "." && name != ".." &&
           ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// The images of an SVG export are named after it (NAME-1.png …) and referred to by those names, so they
// go with the main set under one candidate number; under any number but the worker's own the texts are
// written again with the new names, in the private folder.
bool publishNamedSet(const std::string& privateFolder, const std::string& folder, const std::string& baseName,
                     const std::vector<std::string>& texts, const std::vector<std::string>& textTails,
                     const std::vector<std::string>& images, std::vector<std::string>& finals,
                     std::string& error) {
    std::vector<std::string> imageTemps, imageTails;
    for (const auto& name : images) {
        if (name.compare(0, baseName.size() + 1, baseName + "-") != 0) {
            error = "The reader reported a file it did not write";
            return false;
        }
        imageTemps.push_back(privateFolder + "/" + name);
        imageTails.push_back(name.substr(baseName.size()));
    }
    std::vector<std::string> made; // texts written again for the last stem tried
    const auto discardMade = [&] {
        for (const auto& temp : made)
            discardFile(temp);
        made.clear();
    };
    const auto textsFor = [&](const std::string& stem, std::vector<std::string>& temps,
                              std::string& textError) {
        discardMade();
        if (stem == baseName) {
            temps = texts;
            return true;
        }
        std::vector<std::string> newNames;
        for (const auto& tail : imageTails)
            newNames.push_back(stem + tail);
        for (const auto& path : texts) {
            std::ifstream in(path, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::string temp;
            int fd = -1;
            if (!in || in.bad()) {
                textError = "Cannot read \"" + path + "\"";
                return false;
            }
            if (!createTemporaryFileIn(privateFolder, temp, fd, textError) ||
                !writeAllAndClose(fd, ImageReferences::renamed(text, images, newNames), true, textError))
                return false;
            made.push_back(temp);
            temps.push_back(temp);
        }
        return true;
    };
    if (publishNamedSetUnderFreeName(folder, baseName, textTails, textsFor, imageTemps, imageTails, finals,
                                     error, true))
        return true;
    discardMade();
    return false;
}

// Moves the worker's finished files into the output folder under free names, never replacing anything:
// an SVG export's set together with its images, or the main set and images under their own names (the
// converted text keeps the store's names). Fills outcome's file lists.
bool publish(const std::string& privateFolder, const std::string& folder, const std::string& baseName,
             OutputFormat format, const std::vector<std::string>& written,
             const std::set<std::string>& storeStems, FileOutcome& outcome, std::string& error) {
    if (written.size() > ReceivedFiles::kMostFiles) {
        error = std::string(WorkerProcess::kErrorPrefix) + "the reader reported more than " +
                std::to_string(ReceivedFiles::kMostFiles) + " files";
        logLine("error: %s", error.c_str());
        return false;
    }
    std::vector<std::string> temps, tails, images, finals;
    std::set<std::string> seen;
    for (const auto& path : written) {
        std::string name, tail;
        if (!isOwnFile(path, privateFolder, name) || !seen.insert(name).second) {
            error = refusedFile(name);
            return false;
        }
        const WorkerFileKind kind = workerFileKind(name, baseName, format, storeStems, tail);
        if (kind == WorkerFileKind::Main) {
            temps.push_back(path);
            tails.push_back(tail);
        } else if (kind == WorkerFileKind::Image) {
            images.push_back(name);
        } else {
            error = refusedFile(name);
            return false;
        }
    }
    if (temps.empty() || temps.front() != written.front()) {
        error = "The reader reported no output";
        return false;
    }
    if (format == OutputFormat::SVG) {
        if (!publishNamedSet(privateFolder, folder, baseName, temps, tails, images, finals, error))
            return false;
        PendingFiles::shared().forget(finals);
        outcome.output = finals.front();
        outcome.otherFiles.assign(finals.begin() + 1, finals.end());
        return true;
    }
    std::vector<std::string> published;
    auto giveBack = [&] {
        for (const auto& path : published)
            discardFile(path);
    };
    for (const auto& name : images) {
        const std::string destination = folder + "/" + name;
        bool exists = false;
        if (!publishNoReplace(privateFolder + "/" + name, destination, exists, error, true)) {
            if (exists)
                error = "Cannot write \"" + destination + "\": a file of that name is already there";
            giveBack();
            return false;
        }
        published.push_back(destination);
    }
    if (!publishSetUnderFreeName(temps, folder, baseName, tails, finals, error, true)) {
        giveBack();
        return false;
    }
    PendingFiles::shared().forget(published);
    PendingFiles::shared().forget(finals);
    outcome.output = finals.front();
    outcome.otherFiles.assign(finals.begin() + 1, finals.end());
    for (const auto& path : published)
        outcome.otherFiles.push_back(path);
    return true;
}

std::string storeStem(const std::string& url) {
    const auto path = pathFromFileURL(url);
    if (!path)
        return {};
    const std::string file = lastPathComponent(*path);
    return file.substr(0, file.rfind('.'));
}

} // namespace

FileOutcome exportInWorker(const std::string& drawingPath, const OutputOptions& options, std::ostream* stream,
                           const CancelToken* cancel) {
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    logLine("fileURL : %s", fileURLFromPath(drawingPath).c_str());
    logLine("convertFile");
    auto finish = [&]() -> FileOutcome {
        if (outcome.converted)
            outcome.error.clear();
        outcome.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return outcome;
    };
    outcome.error = checkReadable(drawingPath);
    if (outcome.error.empty() && !stream)
        outcome.error = checkFolder(options.folder);
    if (outcome.error.empty() && cancel && cancel->cancelled()) {
        outcome.stopped = true;
        outcome.error = kStoppedText;
    }
    if (!outcome.error.empty())
        return finish();
    std::string openError;
    const int fd = openDrawingForWorker(drawingPath, openError);
    if (fd < 0) {
        outcome.error = openError.empty() ? "Unsupported file format!" : openError;
        return finish();
    }

    std::string privateFolder;
    LockedFolder privateFolderLock;
    if (!stream) {
        privateFolderLock = makePrivateFolder(options.folder);
        if (!privateFolderLock) {
            const int error = errno;
            outcome.error = isResourceError(error)
                                ? resourceErrorText(error)
                                : "Cannot write into \"" + options.folder + "\": " + std::strerror(error);
            ::close(fd);
            return finish();
        }
        privateFolder = privateFolderLock.path();
    }

    const std::string baseName = outputBaseName(drawingPath);
    std::vector<std::string> arguments{"--name",
                                       lastPathComponent(drawingPath),
                                       "export",
                                       TMPManager::sharedManager().directory(),
                                       stream ? "-" : "files",
                                       baseName};
    const auto optionArguments = toWorkerArguments(options);
    arguments.insert(arguments.end(), optionArguments.begin(), optionArguments.end());

    const WorkerLimits limits = WorkerProcess::defaultLimits().resolved();
    std::vector<std::string> imageURLs;
    std::set<std::string> storeStems;
    ReceivedFiles files(privateFolder, baseName, options.format, storeStems, limits.outputBytes);
    OutcomeMessage result;
    PreviewCheck check;
    std::uint64_t streamed = 0;
    std::size_t images = 0;
    bool finished = false;
    std::string writeError; // a failure of this process's own writing, which is none of the drawing's doing
    WorkerProcess process;
    process.setCancelToken(cancel);
    std::string failure;
    process.run(
        arguments, fd, limits,
        [&](char type, std::string_view payload, std::string& refusal) {
            bool refused = true;
            std::optional<std::string> url;
            if (finished) {
            } else if (type == worker::kImage && files.names().empty()) {
                if (!answerImage(process, payload, &outcome, images, url, refusal))
                    return false;
                if (url) {
                    imageURLs.push_back(*url);
                    storeStems.insert(storeStem(*url));
                }
                return true;
            } else if (type == worker::kStreamBytes && stream) {
                streamed += payload.size();
                if (streamed > limits.outputBytes) {
                    refusal = "gave back more than " + WorkerLimits::sizeText(limits.outputBytes);
                    return false;
                }
                stream->write(payload.data(), static_cast<std::streamsize>(payload.size()));
                if (*stream)
                    return true;
                writeError = "cannot write to the output stream";
                refused = false;
            } else if (type == worker::kFileStart && !stream) {
                if (files.start(payload, refusal, refused))
                    return true;
            } else if (type == worker::kFileBytes && !stream) {
                if (files.append(payload, refusal, refused))
                    return true;
            } else if (type == worker::kPreviewCheck && !check.ran && options.previewCheck) {
                if (decode(payload, check))
                    return true;
            } else if (type == worker::kOutcome && decode(payload, result)) {
                finished = true;
                if (files.finish(refusal))
                    return true;
                refused = false;
            }
            if (!refused) {
                writeError = refusal; // the drawing's error, below; the worker is stopped all the same
                refusal = "its output could not be written";
            } else if (refusal.empty()) {
                refusal = "the reader sent a message that makes no sense";
            }
            return false;
        },
        failure, paintsOutput(options) ? WorkerKind::Painting : WorkerKind::Plain);
    ::close(fd);
    if (!writeError.empty())
        failure = writeError;
    else if (failure.empty() && !finished)
        failure = std::string(WorkerProcess::kErrorPrefix) + "the reader ended without a result";
    else if (failure.empty() && result.converted && !stream && result.files != files.names())
        failure = std::string(WorkerProcess::kErrorPrefix) + "the reader sent a message that makes no sense";
    else if (failure.empty() && check.ran && (!result.converted || check.pages.size() > result.pages))
        failure =
            std::string(WorkerProcess::kErrorPrefix) + "the reader sent a check of pages it did not convert";
    outcome.converted = result.converted;
    outcome.pages = static_cast<std::size_t>(result.pages);
    outcome.error = printableText(result.error, 4096);
    // A worker that ended before the cancel came has its result used; one killed for it is stopped.
    outcome.stopped = !failure.empty() && cancel && cancel->cancelled();
    if (outcome.stopped) {
        outcome.converted = false;
        outcome.error = kStoppedText;
    } else if (!failure.empty()) {
        outcome.converted = false;
        outcome.error = failure;
    } else if (outcome.converted && stream) {
        stream->flush();
        if (!*stream) {
            outcome.converted = false;
            outcome.error = "cannot write to the output stream";
        }
    } else if (outcome.converted) {
        std::string error;
        std::vector<std::string> written;
        for (const auto& name : result.files)
            written.push_back(privateFolder + "/" + name);
        if (!publish(privateFolder, options.folder, baseName, options.format, written, storeStems, outcome,
                     error)) {
            outcome.converted = false;
            outcome.error = error;
        }
    }
    if (!outcome.converted && !outcome.stopped && !stream)
        outcome.error = outputWriteError(outcome.error, askedOutputPath(options, baseName));
    if (!privateFolder.empty())
        removePrivateFolder(privateFolder);
    // The outputs have their own copies of the images; the store's go with the conversion, as they do
    // when the drawing is converted in this process.
    for (const auto& url : imageURLs)
        if (const auto path = pathFromFileURL(url))
            ::unlink(path->c_str());
    if (!outcome.converted) {
        outcome.output.clear();
        outcome.otherFiles.clear();
    } else {
        outcome.previewCheck = std::move(check);
    }
    return finish();
}

} // namespace pictavo::batch
