// Publishing what an export worker sent (ReceivedFilesPublishing.h).
#include "worker/host/ReceivedFilesPublishing.h"
#include "worker/wire/Refusal.h"

#include "base/FileWriting.h"
#include "base/Log.h"
#include "base/PendingFiles.h"
#include "core/ImageReferences.h"
#include "worker/host/ReceivedFiles.h"
#include "worker/host/WorkerFileNames.h"
#include "worker/host/WorkerProcess.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace pictavo {

namespace {

std::string refusedFile(const std::string& name) {
    return std::string(WorkerProcess::kErrorPrefix) + refusedWorkerFile(name);
}

// A file the worker's outcome names must be one received into the private folder: a plain file directly
// inside it, of its own (not a link to a file elsewhere). Its name is then checked against the names this
// process expects, which begin with the drawing's name or the store's: a dot-name passes only for a
// drawing named so.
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
// go with the main set under one candidate number; under any name but the one the worker was given the
// texts are written again with the new names, in the private folder.
bool publishNamedSet(const std::string& privateFolder, const std::string& folder, const std::string& baseName,
                     const std::vector<std::string>& texts, const std::vector<std::string>& textTails,
                     const std::vector<std::string>& images, std::vector<std::string>& finals,
                     std::string& error) {
    std::vector<std::string> imageTemps, imageTails;
    for (const auto& name : images) {
        if (name.compare(0, baseName.size() + 1, baseName + "-") != 0) {
            error = refusalText(Refusal::FileNotWritten);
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

} // namespace

// An SVG export's set goes together with its images; any other's main set and images go under their own
// names (the converted text keeps the store's names).
bool publishReceivedFiles(const std::string& privateFolder, const std::string& folder,
                          const std::string& baseName, convert::OutputFormat format,
                          const std::vector<std::string>& names, const std::set<std::string>& storeStems,
                          convert::FileOutcome& outcome, std::string& error) {
    std::vector<std::string> written;
    for (const auto& name : names)
        written.push_back(privateFolder + "/" + name);
    if (written.size() > ReceivedFiles::kMostFiles) {
        error = std::string(WorkerProcess::kErrorPrefix) +
                refusalText(Refusal::TooManyFiles, ReceivedFiles::kMostFiles);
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
        error = refusalText(Refusal::NoOutput);
        return false;
    }
    if (format == convert::OutputFormat::SVG) {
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

} // namespace pictavo
