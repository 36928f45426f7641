#include "FileConversion.h"

#include "CDR2SVG.h"
#include "FileURL.h"
#include "FileWriting.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "OutputNaming.h"
#include "PendingFiles.h"
#include "TMPManager.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace pictavo::batch {

namespace fs = std::filesystem;

namespace {

// Records the images that one conversion saves, and deletes them when done.
class OwnImages {
  public:
    explicit OwnImages(const void* conversion) {
        m_token = NotificationCenter::defaultCenter().addObserver(
            kTMPManagerDidSavedFileNotification, conversion, [this](const Notification& n) {
                const auto it = n.userInfo.find(kTMPManagerFilePathKey);
                if (it != n.userInfo.end())
                    m_urls.push_back(it->second);
            });
    }
    ~OwnImages() {
        NotificationCenter::defaultCenter().removeObserver(m_token);
        for (const auto& url : m_urls)
            if (const auto path = pathFromFileURL(url))
                ::unlink(path->c_str());
    }
    void stopListening() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    const std::vector<std::string>& urls() const { return m_urls; }

  private:
    NotificationCenter::Token m_token;
    std::vector<std::string> m_urls;
};

std::string checkReadable(const std::string& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return "No such file";
    // Told by the file's type alone: opening a named pipe would wait for a writer for ever.
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return "Is a folder, not a drawing";
    case fs::file_type::fifo:
        return "Is a named pipe (FIFO), not a drawing";
    case fs::file_type::character:
        return "Is a character device, not a drawing";
    case fs::file_type::block:
        return "Is a block device, not a drawing";
    case fs::file_type::socket:
        return "Is a socket, not a drawing";
    default:
        return "Is not a regular file, not a drawing";
    }
    if (::access(path.c_str(), R_OK) != 0)
        return std::string("Cannot read the drawing: ") + std::strerror(errno);
    return {};
}

std::string checkFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return "Output folder \"" + folder + "\" does not exist";
    return {};
}

// The text with every reference to one of the drawing's images made a bare
// file name, so that it finds the copies beside it.
std::string withBareImageNames(std::string text, const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        const std::string name = lastPathComponent(url);
        for (auto pos = text.find(url); pos != std::string::npos; pos = text.find(url, pos + name.size()))
            text.replace(pos, url.size(), name);
    }
    return text;
}

// Writes bytes to a hidden file in folder, then gives it the first free name,
// which stays pending: it is one part of the drawing's output.
bool publishText(const std::string& folder, const std::string& baseName, const std::string& extension,
                 std::string_view bytes, std::string& finalPath, std::string& error) {
    std::string temp;
    int fd = -1;
    if (!createTemporaryFileIn(folder, temp, fd, error))
        return false;
    if (!writeAllAndClose(fd, bytes, true, error)) {
        discardFile(temp);
        return false;
    }
    return publishUnderFreeName(temp, folder, baseName, extension, finalPath, error, true);
}

// Through a temporary file each, so that a full disk leaves no truncated image.
bool copyImages(const std::vector<std::string>& urls, const std::string& folder,
                std::vector<std::string>& copied, std::string& error) {
    for (const auto& url : urls) {
        const auto source = pathFromFileURL(url);
        if (!source)
            continue;
        const std::string destination = folder + "/" + lastPathComponent(url);
        if (!copyFileNoReplace(*source, destination, true, error)) {
            error = "Cannot copy image \"" + destination + "\": " + error;
            return false;
        }
        copied.push_back(destination);
    }
    return true;
}

void removeAll(std::vector<std::string>& paths) {
    for (const auto& path : paths)
        discardFile(path);
    paths.clear();
}

bool writeSVG(const std::string& svgText, const std::vector<std::string>& imageURLs,
              const std::string& baseName, const OutputOptions& options, FileOutcome& outcome) {
    const std::string text = withBareImageNames(svgText, imageURLs);
    std::vector<std::string> written;
    if (!copyImages(imageURLs, options.folder, written, outcome.error)) {
        removeAll(written);
        return false;
    }
    if (!publishText(options.folder, baseName, "svg", text, outcome.output, outcome.error)) {
        removeAll(written);
        return false;
    }
    if (options.svgPages) {
        const std::string stem = outputBaseName(outcome.output);
        render::DocumentView view;
        std::string error;
        if (!view.load(svgText, TMPManager::sharedManager().directory(), error)) {
            written.push_back(outcome.output);
            removeAll(written);
            outcome.output.clear();
            outcome.error = error;
            return false;
        }
        for (std::size_t i = 0; i < view.pageCount(); ++i) {
            const std::string page = withBareImageNames(view.standalonePage(i), imageURLs);
            std::string pagePath;
            if (!publishText(options.folder, stem + "-p" + std::to_string(i + 1), "svg", page, pagePath,
                             outcome.error)) {
                written.push_back(outcome.output);
                removeAll(written);
                outcome.output.clear();
                return false;
            }
            written.push_back(pagePath);
        }
    }
    // Complete: an interrupted run keeps it, all its files at once.
    outcome.otherFiles = std::move(written);
    std::vector<std::string> finished = outcome.otherFiles;
    finished.push_back(outcome.output);
    PendingFiles::shared().forget(finished);
    return true;
}

bool writePDF(const std::string& svgText, const std::string& baseName, const OutputOptions& options,
              FileOutcome& outcome) {
    render::DocumentView view;
    if (!view.load(svgText, TMPManager::sharedManager().directory(), outcome.error))
        return false;
    std::string temp;
    int fd = -1;
    if (!createTemporaryFileIn(options.folder, temp, fd, outcome.error))
        return false;
    // Written through the open descriptor: should an interrupted run remove the
    // temporary file first, reopening it by name would bring it back.
    const std::string throughDescriptor = "/proc/self/fd/" + std::to_string(fd);
    const bool written =
        view.writePDF(::access(throughDescriptor.c_str(), W_OK) == 0 ? throughDescriptor : temp,
                      options.pdfLayout, outcome.error);
    ::close(fd);
    if (!written) {
        // The error names the file it wrote to; people know it by its output name.
        for (const std::string& name : {throughDescriptor, temp})
            if (const auto at = outcome.error.find(name); at != std::string::npos)
                outcome.error.replace(at, name.size(), options.folder + "/" + baseName + ".pdf");
        discardFile(temp);
        return false;
    }
    return publishUnderFreeName(temp, options.folder, baseName, "pdf", outcome.output, outcome.error);
}

} // namespace

FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    logLine("fileURL : %s", fileURLFromPath(drawingPath).c_str());
    logLine("convertFile");

    outcome.error = checkReadable(drawingPath);
    if (outcome.error.empty())
        outcome.error = checkFolder(options.folder);
    if (outcome.error.empty()) {
        CDR2SVG converter(drawingPath);
        OwnImages images(&converter);
        ConversionError conversionError;
        if (!converter.convertToSVG(conversionError)) {
            outcome.error = conversionError.description;
        } else {
            images.stopListening();
            outcome.pages = converter.pageCount();
            const std::string baseName = outputBaseName(drawingPath);
            logLine("Folder : %s", options.folder.c_str());
            logLine("Only file : %s", baseName.c_str());
            outcome.converted =
                options.format == OutputFormat::PDF
                    ? writePDF(*converter.svgData(), baseName, options, outcome)
                    : writeSVG(*converter.svgData(), images.urls(), baseName, options, outcome);
        }
    }
    if (outcome.converted)
        outcome.error.clear();
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

} // namespace pictavo::batch
