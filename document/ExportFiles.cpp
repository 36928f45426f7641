/*
 * Collects the files of one export so that they stay or go together. Bytes first go into temporary
 * files in the target folder, and the publish methods then give those files their final names. Two
 * lists follow them: a path leaves the temporaries when it is published and its final path joins
 * the published ones. The destructor settles what remains, removing leftover temporaries in either
 * case and the published files too unless the export was kept.
 */
#include "document/ExportFiles.h"

#include "base/FileWriting.h"
#include "base/PendingFiles.h"
#include "base/ResourceErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace pictavo::document {

ExportFiles::ExportFiles(std::string folder) : m_folder(std::move(folder)) {}

// Published files stay in the process's pending files until the export is kept, so that a run stopped
// part way through a drawing removes its images too.
ExportFiles::~ExportFiles() {
    // This runs even for a kept export, so a published file's temporary path must have been
    // forgotten by now.
    for (const auto& path : m_temporaries)
        discardFile(path);
    if (m_kept) {
        // Forgetting only takes the paths off the process's pending list; the files stay on disk.
        PendingFiles::shared().forget(m_published);
        return;
    }
    for (const auto& path : m_published)
        discardFile(path);
}

bool ExportFiles::createTemporary(std::string& tempPath, int& fd, std::string& error) {
    if (!createTemporaryFileIn(m_folder, tempPath, fd, error))
        return false;
    m_temporaries.push_back(tempPath);
    return true;
}

bool ExportFiles::writeTemporary(std::string_view bytes, Sync sync, std::string& tempPath,
                                 std::string& error) {
    int fd = -1;
    // The path is recorded before any byte is written, so when writing fails the destructor still
    // finds the partial file.
    return createTemporary(tempPath, fd, error) && writeAllAndClose(fd, bytes, sync == Sync::Durable, error);
}

void ExportFiles::forgetTemporary(const std::string& tempPath) {
    m_temporaries.erase(std::remove(m_temporaries.begin(), m_temporaries.end(), tempPath),
                        m_temporaries.end());
}

bool ExportFiles::publishFree(const std::string& tempPath, const std::string& baseName,
                              const std::string& extension, std::string& finalPath, std::string& error) {
    std::vector<std::string> finals;
    // A set of one. The dot is added here, so the extension comes without it: "svg" gives the tail
    // ".svg".
    if (!publishSetFree({tempPath}, baseName, {"." + extension}, finals, error))
        return false;
    finalPath = finals.front();
    return true;
}

bool ExportFiles::publishSetFree(const std::vector<std::string>& tempPaths, const std::string& baseName,
                                 const std::vector<std::string>& tails, std::vector<std::string>& finalPaths,
                                 std::string& error) {
    const bool ok = publishSetUnderFreeName(tempPaths, m_folder, baseName, tails, finalPaths, error, true);
    // Published or removed by the claim either way.
    for (const auto& temp : tempPaths)
        forgetTemporary(temp);
    if (ok)
        m_published.insert(m_published.end(), finalPaths.begin(), finalPaths.end());
    return ok;
}

// Takes the exact names given and tries no others. On failure the temporaries stay recorded,
// unlike in publishSetFree, and are removed with this object unless a later call publishes them.
bool ExportFiles::publishAt(const std::vector<std::string>& tempPaths, const std::vector<std::string>& names,
                            bool& exists, std::string& error) {
    std::vector<std::string> finals;
    for (const auto& name : names)
        finals.push_back(m_folder + "/" + name);
    if (!publishSetAt(tempPaths, finals, exists, error, true))
        return false;
    for (const auto& temp : tempPaths)
        forgetTemporary(temp);
    m_published.insert(m_published.end(), finals.begin(), finals.end());
    return true;
}

bool ExportFiles::publishNamedSetFree(const std::string& baseName, const std::vector<std::string>& textTails,
                                      const StemTexts& texts, const std::vector<std::string>& fixedTemps,
                                      const std::vector<std::string>& fixedTails,
                                      std::vector<std::string>& finalPaths, std::string& error) {
    std::vector<std::string> lastTexts;
    // The texts depend on the stem, so they may be made again for another one. Each call
    // overwrites lastTexts, which therefore ends up holding the temporaries that were really
    // published; only those may be forgotten.
    const auto remembered = [&](const std::string& stem, std::vector<std::string>& temps,
                                std::string& textError) {
        // Texts made for a stem that was taken meanwhile go with this object.
        const bool ok = texts(stem, temps, textError);
        lastTexts = temps;
        return ok;
    };
    if (!publishNamedSetUnderFreeName(m_folder, baseName, textTails, remembered, fixedTemps, fixedTails,
                                      finalPaths, error, true))
        return false;
    for (const auto& temp : lastTexts)
        forgetTemporary(temp);
    for (const auto& temp : fixedTemps)
        forgetTemporary(temp);
    m_published.insert(m_published.end(), finalPaths.begin(), finalPaths.end());
    return true;
}

bool ExportFiles::publishReplacing(const std::string& tempPath, const std::string& name,
                                   std::string& finalPath, std::string& error) {
    const std::string path = m_folder + "/" + name;
    // The rename and the removal of the old path from the pending list happen within one update,
    // so the list is not left naming a temporary that has moved.
    const bool renamed = PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        if (const int failed = renameFile(tempPath, path, false)) {
            // The callback can only return a bool, so errno carries the reason out to the message
            // below.
            errno = failed;
            return false;
        }
        paths.erase(tempPath);
        return true;
    });
    if (!renamed) {
        error = cannotWriteText(path, errno);
        return false; // the temporary file goes with this object
    }
    forgetTemporary(tempPath);
    m_published.push_back(path);
    finalPath = path;
    return true;
}

// A replaced set puts the main file last, so that the file replaced is only lost once everything else is in
// place.
bool ExportFiles::publishMain(const ExportTarget& target, const std::vector<std::string>& tempPaths,
                              const std::vector<std::string>& tails, std::vector<std::string>& finalPaths,
                              std::string& error) {
    if (!target.replace)
        return publishSetFree(tempPaths, target.baseName, tails, finalPaths, error);
    // Sized beforehand because the entries are filled out of order, each at the index of its
    // temporary file.
    finalPaths.assign(tempPaths.size(), {});
    for (std::size_t j = 1; j <= tempPaths.size(); ++j) {
        // Three files go in the order 1, 2, 0; a single file gives 1 % 1, which is 0. An empty set
        // skips the loop and succeeds. If a later file fails, those already renamed are in the
        // published list and share this object's fate.
        const std::size_t k = j % tempPaths.size(); // 1, 2, … then 0
        if (!publishReplacing(tempPaths[k], target.baseName + tails[k], finalPaths[k], error))
            return false;
    }
    return true;
}

} // namespace pictavo::document
