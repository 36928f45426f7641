/*
 * Writes output files so that a name either holds a finished file or is not touched: the bytes go
 * to a temporary file in the target folder, which is then renamed to its final name. The functions
 * that publish under a free name never replace a file; they try numbered names until a claim
 * succeeds. Each temporary file is on the shared PendingFiles list from its creation until it is
 * published or discarded, and the list and the folder change together inside update(). When a
 * FileSink is set, creating, renaming, removing and looking go to it instead.
 */
#include "base/FileWriting.h"

#include "base/FileSink.h"
#include "base/Log.h"
#include "base/PendingFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {
// Reads errno, so it has to run before another call changes it; code that holds a failure number
// stores it in errno first.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.svg" the slash is at 0 and the part before it would be empty, so the root is named
    // outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Linux shows the mask in /proc/self/status (since 4.7) without changing it;
// setting and restoring it instead is a window in which another thread
// could create a file with the wrong mode or make the change permanent.
mode_t readFileCreationMask() {
    // The line reads like "Umask:", a tab and "0022": six characters are skipped, strtoul passes
    // over the tab, and base 8 gives 022.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The one place files are made, moved, removed and looked for: in folders, or in the sink when one is set.
int makeTemporary(std::string& pattern) {
    // Either way pattern ends up holding the real path: the sink sets it, and mkostemp fills in
    // the X's in place.
    if (FileSink* sink = FileSink::current()) {
        const std::string folder = pattern.substr(0, pattern.rfind('/'));
        return sink->create(folder, pattern);
    }
    return mkostemp(pattern.data(), O_CLOEXEC);
}

void removeFile(const std::string& path) {
    if (FileSink* sink = FileSink::current())
        sink->remove(path);
    else
        ::unlink(path.c_str());
}

bool fileExists(const std::string& path) {
    if (FileSink* sink = FileSink::current())
        return sink->exists(path);
    struct stat info {};
    // lstat, not stat: a symbolic link whose target is gone still occupies the name.
    return ::lstat(path.c_str(), &info) == 0;
}

bool writeAll(int fd, const char* p, std::size_t left, std::string& error) {
    while (left > 0) {
        // One call may take only part of the bytes, so the loop moves on by what was written; a
        // call interrupted by a signal wrote nothing and is repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = std::string("Cannot write: ") + std::strerror(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

int renameFile(const std::string& from, const std::string& to, bool noReplace) {
    if (FileSink* sink = FileSink::current())
        return sink->rename(from, to, noReplace);
    if (!noReplace)
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    // The check and the move are one step in the kernel, so of two programs after the same name
    // only one gets it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // File systems without RENAME_NOREPLACE: a hard link fails just the same on an existing name.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    // When the hard link was tried, this is its own errno, so a taken name comes back as EEXIST
    // from both ways.
    return errno;
}

// Applied to 0666 for new files: a mask of 022 gives 0644.
mode_t fileCreationMask() {
    static const mode_t mask = readFileCreationMask(); // initialised once, thread-safe
    return mask;
}

bool createTemporaryFileIn(const std::string& folder, std::string& tempPath, int& fd, std::string& error) {
    std::string pattern = folder + "/.pictavo-XXXXXX";
    // Made and listed under one lock, so that a clean-up cannot run between the two and miss the
    // file.
    const bool created = PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        fd = makeTemporary(pattern);
        if (fd < 0)
            return false;
        paths.insert(pattern);
        return true;
    });
    if (!created) {
        error = errnoText("Cannot create a file in", folder);
        return false;
    }
    // mkstemp makes 0600 files; outputs should look like any other file the user makes.
    fchmod(fd, 0666 & ~fileCreationMask());
    tempPath = pattern;
    return true;
}

// Closes fd whatever happens, so callers must not close it again. The first error is the one
// reported; a failed close counts as a failed write, as some file systems report lost data only
// then.
bool writeAllAndClose(int fd, std::string_view bytes, bool durable, std::string& error) {
    bool ok = writeAll(fd, bytes.data(), bytes.size(), error);
    // EINVAL and EROFS mean that the descriptor's file does not support syncing, which is no write
    // error.
    if (ok && durable && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = std::string("Cannot write: ") + std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = std::string("Cannot write: ") + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, bool durable, std::string& error) {
    std::string temp;
    int fd = -1;
    // The temporary file is in the target's own folder because a rename works only within one file
    // system. Until that rename, readers of path see the old file whole.
    if (!createTemporaryFileIn(folderOf(path), temp, fd, error))
        return false;
    if (!writeAllAndClose(fd, bytes, durable, error)) {
        discardFile(temp);
        return false;
    }
    const bool renamed = PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        if (const int failed = renameFile(temp, path, false)) {
            // renameFile returns its error, while the message below takes it from errno.
            errno = failed;
            return false;
        }
        paths.erase(temp);
        return true;
    });
    if (!renamed) {
        error = errnoText("Cannot write", path);
        discardFile(temp);
        return false;
    }
    return true;
}

// On failure the temporary file stays where it is and stays listed: the caller discards it or
// tries another name. A taken name sets exists and leaves error alone.
bool publishNoReplace(const std::string& tempPath, const std::string& finalPath, bool& exists,
                      std::string& error, bool stayPending) {
    exists = false;
    // Under the pending files' lock, so that a clean-up sees the file under one name or the other.
    int failure = 0;
    const bool moved = PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        failure = renameFile(tempPath, finalPath, true);
        if (failure != 0)
            return false;
        paths.erase(tempPath);
        // With stayPending the published file remains on the list under its final name, so the
        // caller still has to take it off or discard it.
        if (stayPending)
            paths.insert(finalPath);
        return true;
    });
    if (moved)
        return true;
    if (failure == EEXIST) {
        exists = true;
        return false;
    }
    errno = failure;
    error = errnoText("Cannot write", finalPath);
    return false;
}

bool copyFileNoReplace(const std::string& source, const std::string& destination, bool stayPending,
                       std::string& error) {
    // Opened before anything is created, so an unreadable source leaves no temporary file behind.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errnoText("Cannot read", source);
        return false;
    }
    std::string temp;
    int out = -1;
    if (!createTemporaryFileIn(folderOf(destination), temp, out, error)) {
        ::close(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errnoText("Cannot read", source);
            ok = false;
            break;
        }
        if (!writeAll(out, buffer, static_cast<std::size_t>(n), error)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // The bytes are already written, so this only closes the file; it runs after a failed copy
    // too, or the descriptor would leak.
    if (!writeAllAndClose(out, {}, false, error))
        ok = false;
    bool exists = false;
    if (ok && !publishNoReplace(temp, destination, exists, error, stayPending)) {
        // publishNoReplace gives no text for a taken name, as callers that try further names do
        // not need one; here there is no further name.
        if (exists)
            error = "A file of that name exists";
        ok = false;
    }
    if (!ok)
        discardFile(temp);
    return ok;
}

void discardFile(const std::string& path) {
    // The file and its entry go under one lock; the result of the removal is not looked at.
    PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
        removeFile(path);
        paths.erase(path);
        return true;
    });
}

// The first try is the plain name: "logo", then "logo_1", "logo_2" and so on.
std::string candidateStem(const std::string& baseName, int n) {
    return n == 0 ? baseName : baseName + "_" + std::to_string(n);
}

std::string candidateFileName(const std::string& baseName, int n, const std::string& extension) {
    return candidateStem(baseName, n) + "." + extension;
}

bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error,
                          bool stayPending) {
    std::vector<std::string> finals;
    // A set of one. Tails carry their own dot, the extension here comes without it.
    if (!publishSetUnderFreeName({tempPath}, folder, baseName, {"." + extension}, finals, error, stayPending))
        return false;
    finalPath = finals.front();
    return true;
}

// Files are paired by index and claimed one at a time. If the third of three names is taken, the
// first two files go back to their temporary paths and onto the list again, so the caller can
// offer the same files under another name. The exists flag says whether that is worth trying.
bool publishSetAt(const std::vector<std::string>& tempPaths, const std::vector<std::string>& finalPaths,
                  bool& exists, std::string& error, bool stayPending) {
    exists = false;
    std::vector<std::string> claimed;
    for (std::size_t i = 0; i < tempPaths.size(); ++i) {
        logLine("Output candidate : %s", finalPaths.at(i).c_str());
        if (publishNoReplace(tempPaths[i], finalPaths[i], exists, error, stayPending)) {
            claimed.push_back(finalPaths[i]);
            continue;
        }
        // Give back what was claimed, so that the set goes under one name or not at all.
        for (std::size_t j = 0; j < claimed.size(); ++j)
            PendingFiles::shared().update([&](PendingFiles::Paths& paths) {
                // The claimed name leaves the list in both outcomes. A file that cannot be moved
                // back is removed, so that no part of a set stays under a final name.
                paths.erase(claimed[j]);
                if (renameFile(claimed[j], tempPaths[j], false) != 0) {
                    removeFile(claimed[j]);
                    return false;
                }
                paths.insert(tempPaths[j]);
                return true;
            });
        return false;
    }
    return true;
}

bool publishSetUnderFreeName(const std::vector<std::string>& tempPaths, const std::string& folder,
                             const std::string& baseName, const std::vector<std::string>& tails,
                             std::vector<std::string>& finalPaths, std::string& error, bool stayPending) {
    // Every file of the set gets the same number: with tails ".svg" and ".png", an existing
    // logo.png moves both to logo_1. The loop goes on only while names are taken.
    for (int n = 0;; ++n) {
        std::vector<std::string> candidates;
        for (std::size_t i = 0; i < tempPaths.size(); ++i)
            candidates.push_back(folder + "/" + candidateStem(baseName, n) + tails.at(i));
        bool exists = false;
        if (publishSetAt(tempPaths, candidates, exists, error, stayPending)) {
            finalPaths = std::move(candidates);
            return true;
        }
        // Another number would not help against any other error, so the set is given up and its
        // temporary files are discarded.
        if (!exists) {
            for (const auto& temp : tempPaths)
                discardFile(temp);
            return false;
        }
    }
}

bool publishNamedSetUnderFreeName(const std::string& folder, const std::string& baseName,
                                  const std::vector<std::string>& textTails, const StemTexts& texts,
                                  const std::vector<std::string>& fixedTemps,
                                  const std::vector<std::string>& fixedTails,
                                  std::vector<std::string>& finalPaths, std::string& error,
                                  bool stayPending) {
    for (int n = 0;; ++n) {
        const std::string stem = candidateStem(baseName, n);
        std::vector<std::string> candidates;
        for (const auto& tail : textTails)
            candidates.push_back(folder + "/" + stem + tail);
        for (const auto& tail : fixedTails)
            candidates.push_back(folder + "/" + stem + tail);
        // A name seen taken is skipped before the texts are made for it; the claim below still decides.
        bool seenTaken = false;
        // With text tail ".html" and fixed tail ".png", an existing logo.png skips "logo" as a
        // whole, and the texts are first made for "logo_1".
        for (const auto& candidate : candidates)
            seenTaken = seenTaken || fileExists(candidate);
        if (seenTaken)
            continue;
        std::vector<std::string> temps;
        // The texts are made anew for each stem tried, since they are given the stem they will be
        // published under.
        if (!texts(stem, temps, error))
            return false;
        // The order has to match candidates: texts must add one file for each text tail, in that
        // order, before the fixed files follow.
        temps.insert(temps.end(), fixedTemps.begin(), fixedTemps.end());
        bool exists = false;
        // Another program can take a name after the look above. The fixed files are then moved
        // back to their temporary paths, ready for the next stem.
        if (publishSetAt(temps, candidates, exists, error, stayPending)) {
            finalPaths = std::move(candidates);
            return true;
        }
        if (!exists)
            return false;
    }
}

} // namespace pictavo
