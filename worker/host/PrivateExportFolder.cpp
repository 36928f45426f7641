// Making, reclaiming and removing the private folders of exports in workers (PrivateExportFolder.h).
#include "worker/host/PrivateExportFolder.h"

#include "base/PendingFiles.h"
#include "base/ResourceErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

namespace pictavo {

namespace {

constexpr const char* kPrivateFolderPrefix = ".pictavo-worker-";

} // namespace

LockedFolder makePrivateFolder(const std::string& outputFolder, std::string& error) {
    static std::mutex sweptMutex;
    static std::set<std::string> swept;
    // The lock lasts for the whole if statement, so a second thread asking for the same folder
    // waits until the sweep is done. Folders are compared as spelled.
    if (std::lock_guard lock(sweptMutex); swept.insert(outputFolder).second)
        LockedFolder::reclaimAbandoned(outputFolder, kPrivateFolderPrefix);
    LockedFolder folder;
    int failed = 0;
    PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        folder = LockedFolder::make(outputFolder, kPrivateFolderPrefix);
        // Saved before later calls can overwrite errno; it is read only when no folder was made.
        failed = errno;
        if (folder)
            paths.insert(folder.path());
        return bool(folder);
    });
    if (!folder)
        error = isResourceError(failed)
                    ? resourceErrorText(failed)
                    : "Cannot write into \"" + outputFolder + "\": " + std::strerror(failed);
    return folder;
}

void removePrivateFolder(const std::string& folder) {
    // With an error code, a file system failure is not thrown, so the path is dropped from the
    // pending files even when something could not be removed.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec); // never follows a link out of it
    PendingFiles::shared().forget({folder});
}

} // namespace pictavo
