#include "WorkerExport.h"

#include "FileURL.h"
#include "FileWriting.h"
#include "ImageReferences.h"
#include "LockedFolder.h"
#include "Log.h"
#include "OutputErrors.h"
#include "OutputNaming.h"
#include "PendingFiles.h"
#include "ResourceErrors.h"
#include "TMPManager.h"
#include "WorkerChannel.h"
#include "WorkerConversion.h"
#include "WorkerProcess.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo::batch {

namespace {

// A worker may have been taken over by the drawing it parses: every file it reports is one this process
// can name in advance, or the drawing fails. At most this many files (outputs, pages and images) per
// drawing.
constexpr std::size_t kMostFilesPerDrawing = 4096;

// Both making and reclaiming go by this prefix, so a folder left by a killed run is found again.
constexpr const char* kPrivateFolderPrefix = ".pictavo-worker-";

// The image files an export writes beside its text: what ImageExport makes of the store's bytes.
bool isImageExtension(std::string_view extension) {
    for (const char* known : {".png", ".jpg", ".bmp", ".gif", ".svg", ".bin"})
        if (extension == known)
            return true;
    return false;
}

const char* formatExtension(OutputFormat format) {
    switch (format) {
    case OutputFormat::SVG:
        return ".svg";
    case OutputFormat::PDF:
        return ".pdf";
    case OutputFormat::PNG:
        return ".png";
    case OutputFormat::XHTML:
        return ".xhtml";
    }
    return "";
}

// Digits without a leading zero, as the exports number pages and images: the number, or 0.
std::size_t numberIn(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || digits.front() == '0')
        return 0;
    std::size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

// The files of the main output share its name: NAME.svg, NAME-p1.svg … (pages), NAME.pdf, NAME.xhtml,
// in the requested format. tail receives what follows the name.
bool isMainFile(const std::string& name, const std::string& baseName, OutputFormat format,
                std::string& tail) {
    if (name.size() <= baseName.size() || name.compare(0, baseName.size(), baseName) != 0)
        return false;
    tail = name.substr(baseName.size());
    const std::string_view extension = formatExtension(format);
    if (!tail.ends_with(extension))
        return false;
    const std::string_view page = std::string_view(tail).substr(0, tail.size() - extension.size());
    return page.empty() || (page.starts_with("-p") && numberIn(page.substr(2)) > 0);
}

// The images beside an SVG export: NAME-1.png, NAME-2.jpg …, one for each image of the drawing at most.
bool isSvgImage(const std::string& name, const std::string& baseName, std::size_t images) {
    if (name.size() <= baseName.size() + 1 || name.compare(0, baseName.size(), baseName) != 0 ||
        name[baseName.size()] != '-')
        return false;
    const std::string_view rest = std::string_view(name).substr(baseName.size() + 1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::size_t number = numberIn(rest.substr(0, dot));
    return number > 0 && number <= images && isImageExtension(rest.substr(dot));
}

// The images beside an XHTML export keep the names of the store's files this drawing's images were
// saved as (with the extension of what they hold).
bool isStoreImage(const std::string& name, const std::set<std::string>& storeStems) {
    const auto dot = name.find('.');
    return dot != std::string::npos && storeStems.count(name.substr(0, dot)) > 0 &&
           isImageExtension(std::string_view(name).substr(dot));
}

// A worker's text as it can go into a message for people: no control characters (a terminal would act
// on them) and not without end.
std::string printable(std::string_view text, std::size_t most) {
    std::string out;
    for (const char c : text.substr(0, most))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() > most)
        out += "…";
    return out;
}

std::string refusedFile(const std::string& name) {
    const std::string message = std::string(WorkerProcess::kErrorPrefix) +
                                "the reader reported a file it was not asked for: \"" + printable(name, 200) +
                                "\"";
    logLine("error: %s", message.c_str());
    return message;
}

// The only place the worker may write: a folder of its own in the output folder, so that the finished
// files are only renamed into place (same file system) and a stopped run removes it. Locked while this
// process lives, so that after a run that was killed the next one into the folder removes what it left:
// the first time this process uses an output folder it reclaims such folders there. errno says why when
// it cannot be made.
LockedFolder makePrivateFolder(const std::string& outputFolder) {
    static std::mutex sweptMutex;
    static std::set<std::string> swept;
    // The lock lasts for the whole if statement, so a second thread with the same folder waits
    // until the reclaiming is done.
    if (std::lock_guard lock(sweptMutex); swept.insert(outputFolder).second)
        LockedFolder::reclaimAbandoned(outputFolder, kPrivateFolderPrefix);
    LockedFolder folder;
    int error = 0;
    // The folder is made inside the update, so that its creation and its entry among the pending
    // paths are one step.
    PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        folder = LockedFolder::make(outputFolder, kPrivateFolderPrefix);
        // Saved at once, because the insertion and the end of the update may change errno; it is
        // put back just before returning.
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
    // With an error code nothing is thrown: a folder that cannot be removed is left, and forgotten
    // all the same.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec); // never follows a link out of it
    PendingFiles::shared().forget({folder});
}

// A file the worker reports must be a plain file directly inside its private folder, of its own (not a
// link to a file elsewhere). Its name is then checked against the names this process expects, which
// begin with the drawing's name or the store's: a dot-name passes only for a drawing named so.
bool isOwnFile(const std::string& path, const std::string& folder, std::string& name) {
    // Until the path proves to be in the folder, name holds all of it, which gives the caller's
    // refusal something to show.
    name = path;
    // With the folder "/o/p", "/o/p/a.svg" goes on as "a.svg", while "/o/pq/a.svg" fails because
    // the character after the folder is not a slash.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/')
        return false;
    name = path.substr(folder.size() + 1);
    // lstat looks at the entry itself, so a symbolic link is not a regular file here, and a link
    // count of 1 rules out a hard link to a file elsewhere.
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
        // The name must go on with a dash after the drawing's name: for "plan", "plan-1.png"
        // leaves the tail "-1.png", which can be put after any other stem.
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
    // Supplies the texts for one candidate stem. The choice of a stem and the moves are left to
    // publishNamedSetUnderFreeName, which calls this with the stem it tries.
    const auto textsFor = [&](const std::string& stem, std::vector<std::string>& temps,
                              std::string& textError) {
        // Texts made for an earlier stem refer to images by names that no longer apply, so they go
        // before new ones are written.
        discardMade();
        // Under the worker's own stem the references are right already, and its files are used as
        // they are.
        if (stem == baseName) {
            temps = texts;
            return true;
        }
        // Built in the order of images, because an old name and its new one are matched by
        // position.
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
            // The new text is flushed to disk here, as the copy the worker sent was, since this
            // one is published in its place.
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
    // Only a failure gets here; after a success the rewritten texts are the published ones.
    discardMade();
    return false;
}

// Moves the worker's finished files into the output folder under free names, never replacing anything:
// an SVG export's set together with its images, or the main set and images under their own names (the
// converted text keeps the store's names). Fills outcome's file lists.
bool publish(const std::string& privateFolder, const std::string& folder, const std::string& baseName,
             OutputFormat format, const std::vector<std::string>& written,
             const std::set<std::string>& storeStems, FileOutcome& outcome, std::string& error) {
    if (written.size() > kMostFilesPerDrawing) {
        error = std::string(WorkerProcess::kErrorPrefix) + "the reader reported more than " +
                std::to_string(kMostFilesPerDrawing) + " files";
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
        if (isMainFile(name, baseName, format, tail)) {
            temps.push_back(path);
            tails.push_back(tail);
        } else if ((format == OutputFormat::SVG && isSvgImage(name, baseName, storeStems.size())) ||
                   (format == OutputFormat::XHTML && isStoreImage(name, storeStems))) {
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

bool readOutcome(std::string_view payload, FileOutcome& outcome, std::vector<std::string>& written) {
    MessageReader reader(payload);
    std::uint64_t converted = 0, pages = 0, count = 0;
    std::string output;
    if (!reader.number(converted) || !reader.number(pages) || !reader.text(outcome.error) ||
        !reader.text(output) || !reader.number(count) || count > (1u << 20))
        return false;
    outcome.error = printable(outcome.error, 4096);
    outcome.converted = converted == 1;
    outcome.pages = static_cast<std::size_t>(pages);
    written.clear();
    if (outcome.converted && !output.empty())
        written.push_back(output);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string path;
        if (!reader.text(path))
            return false;
        written.push_back(std::move(path));
    }
    return reader.atEnd();
}

} // namespace

std::vector<std::string> toWorkerArguments(const OutputOptions& options) {
    char dpi[32];
    const auto end = std::to_chars(dpi, dpi + sizeof dpi, options.dpi).ptr;
    return {std::to_string(static_cast<int>(options.format)),
            options.pdfLayout == render::PdfLayout::Pages ? "pages" : "sheet",
            options.svgPages ? "1" : "0",
            options.embedImages ? "1" : "0",
            std::string(dpi, end),
            options.transparentBackground ? "1" : "0",
            std::string(render::framingName(options.framing))};
}

bool fromWorkerArguments(const std::vector<std::string>& arguments, OutputOptions& options) {
    if (arguments.size() != 7)
        return false;
    const auto flag = [](const std::string& text, bool& value) {
        value = text == "1";
        return text == "1" || text == "0";
    };
    int format = -1;
    const auto& f = arguments[0];
    if (std::from_chars(f.data(), f.data() + f.size(), format).ptr != f.data() + f.size() || format < 0 ||
        format > static_cast<int>(OutputFormat::XHTML))
        return false;
    options.format = static_cast<OutputFormat>(format);
    if (arguments[1] != "pages" && arguments[1] != "sheet")
        return false;
    options.pdfLayout = arguments[1] == "pages" ? render::PdfLayout::Pages : render::PdfLayout::Sheet;
    const auto framing = render::framingFromName(arguments[6]);
    if (!framing)
        return false;
    options.framing = *framing;
    const auto& d = arguments[4];
    return flag(arguments[2], options.svgPages) && flag(arguments[3], options.embedImages) &&
           std::from_chars(d.data(), d.data() + d.size(), options.dpi).ptr == d.data() + d.size() &&
           flag(arguments[5], options.transparentBackground);
}

FileOutcome convertInWorker(const std::string& drawingPath, const OutputOptions& options,
                            std::ostream* stream) {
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
                                       stream ? std::string("-") : privateFolder,
                                       baseName};
    const auto optionArguments = toWorkerArguments(options);
    arguments.insert(arguments.end(), optionArguments.begin(), optionArguments.end());

    std::vector<std::string> imageURLs, written;
    std::string streamBytes;
    bool finished = false;
    WorkerProcess process;
    std::string failure;
    process.run(
        arguments, fd, WorkerProcess::defaultLimits(),
        [&](char type, std::string_view payload, std::string& refusal) {
            if (type == worker::kImage && !finished) {
                const auto url = TMPManager::sharedManager().saveImage(
                    reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), &outcome);
                if (url)
                    imageURLs.push_back(*url);
                if (process.reply(worker::kImageURL, url ? *url : std::string()))
                    return true;
            } else if (type == worker::kStreamBytes && stream && !finished && streamBytes.empty()) {
                streamBytes.assign(payload);
                return true;
            } else if (type == worker::kOutcome && !finished && readOutcome(payload, outcome, written)) {
                finished = true;
                return true;
            }
            refusal = "the reader sent a message that makes no sense";
            return false;
        },
        failure, paintsOutput(options) ? WorkerKind::Painting : WorkerKind::Plain);
    ::close(fd);
    if (failure.empty() && !finished)
        failure = std::string(WorkerProcess::kErrorPrefix) + "the reader ended without a result";
    if (!failure.empty()) {
        outcome.converted = false;
        outcome.error = failure;
    } else if (outcome.converted && stream) {
        stream->write(streamBytes.data(), static_cast<std::streamsize>(streamBytes.size()));
        stream->flush();
        if (!*stream) {
            outcome.converted = false;
            outcome.error = "cannot write to the output stream";
        }
    } else if (outcome.converted) {
        std::string error;
        std::set<std::string> storeStems;
        for (const auto& url : imageURLs)
            if (const auto path = pathFromFileURL(url)) {
                const std::string file = lastPathComponent(*path);
                storeStems.insert(file.substr(0, file.rfind('.')));
            }
        if (!publish(privateFolder, options.folder, baseName, options.format, written, storeStems, outcome,
                     error)) {
            outcome.converted = false;
            outcome.error = error;
        }
    }
    if (!outcome.converted && !stream)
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
    }
    return finish();
}

} // namespace pictavo::batch
