/*
 * Writes export files in two steps: the bytes go to a temporary file in the target folder, and a
 * publish call then gives that file its final name. Two lists record what is still temporary and
 * what has been published. The destructor removes whatever is left on the first list, and also the
 * published files unless kept_ is set, so an export abandoned halfway cleans up after itself.
 */
#include "ExportFiles.h"

#include "FileWriting.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pictavo::render {

ExportFiles::ExportFiles(std::string folder) : folder_(std::move(folder)) {}

ExportFiles::~ExportFiles() {
    for (const auto& path : temporaries_)
        ::unlink(path.c_str());
    if (kept_)
        return;
    for (const auto& path : published_)
        ::unlink(path.c_str());
}

bool ExportFiles::writeTemporary(std::string_view bytes, Sync sync, std::string& tempPath,
                                 std::string& error) {
    int fd = -1;
    if (!createTemporaryFileIn(folder_, tempPath, fd, error))
        return false;
    // Recorded before the bytes are written, so that the destructor also removes a file whose
    // writing failed.
    temporaries_.push_back(tempPath);
    return writeAllAndClose(fd, bytes, sync == Sync::Durable, error);
}

void ExportFiles::forgetTemporary(const std::string& tempPath) {
    temporaries_.erase(std::remove(temporaries_.begin(), temporaries_.end(), tempPath), temporaries_.end());
}

bool ExportFiles::publishFree(const std::string& tempPath, const std::string& baseName,
                              const std::string& extension, std::string& finalPath, std::string& error) {
    std::vector<std::string> finals;
    // The extension comes without its dot: "png" becomes the tail ".png". A set of one goes the
    // same way as a larger set.
    if (!publishSetFree({tempPath}, baseName, {"." + extension}, finals, error))
        return false;
    finalPath = finals.front();
    return true;
}

bool ExportFiles::publishSetFree(const std::vector<std::string>& tempPaths, const std::string& baseName,
                                 const std::vector<std::string>& tails, std::vector<std::string>& finalPaths,
                                 std::string& error) {
    const bool ok = publishSetUnderFreeName(tempPaths, folder_, baseName, tails, finalPaths, error);
    // Published or removed by the claim either way.
    for (const auto& temp : tempPaths)
        forgetTemporary(temp);
    // Just the names won by this call are recorded; after a failure there are none to take back.
    if (ok)
        published_.insert(published_.end(), finalPaths.begin(), finalPaths.end());
    return ok;
}

bool ExportFiles::publishReplacing(const std::string& tempPath, const std::string& name,
                                   std::string& finalPath, std::string& error) {
    const std::string path = folder_ + "/" + name;
    // rename puts the file in place in one step, over an existing file of that name. It cannot
    // cross file systems, which is why temporary files are made in the target folder itself.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = "Cannot write \"" + path + "\": " + std::strerror(errno);
        return false; // the temporary file goes with this object
    }
    forgetTemporary(tempPath);
    published_.push_back(path);
    finalPath = path;
    return true;
}

} // namespace pictavo::render
