/*
 * Makes whole output files appear under their final names in one step. Bytes first go to a
 * temporary file in the destination's own folder, since a rename cannot cross file systems; the
 * file is then renamed over the target or published only where the name is free. The search for a
 * free name moves a set of files together, counting up until one number suits them all. Failures
 * come back as false with a message in error, while a name already taken is flagged separately and
 * leaves error alone.
 */
#include "FileWriting.h"

#include "Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

// "a.svg" gives ".", "/a.svg" gives "/", and "/x/a.svg" gives "/x".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

bool createTemporaryFileIn(const std::string& folder, std::string& tempPath, int& fd, std::string& error) {
    std::string pattern = folder + "/.pictavo-XXXXXX";
    // mkostemp overwrites the six X's in place, so pattern holds the real name afterwards.
    // O_CLOEXEC keeps the descriptor from passing to programs this process executes.
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("Cannot create a file in", folder);
        return false;
    }
    // mkstemp makes 0600 files; outputs should look like any other file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 this gives 0644.
    fchmod(fd, 0666 & ~mask);
    tempPath = pattern;
    return true;
}

bool writeAllAndClose(int fd, std::string_view bytes, bool durable, std::string& error) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before a byte was written, so the same write is tried again.
            if (errno == EINTR)
                continue;
            error = std::string("Cannot write: ") + std::strerror(errno);
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // EINVAL and EROFS mean that the descriptor cannot be synced at all, as with a pipe, which
    // does not count as a failed write.
    if (ok && durable && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = std::string("Cannot write: ") + std::strerror(errno);
        ok = false;
    }
    // The descriptor is closed on failure too, so the caller must not close it again. An error
    // from close is reported only when nothing failed earlier, which keeps the first message.
    if (::close(fd) != 0 && ok) {
        error = std::string("Cannot write: ") + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, bool durable, std::string& error) {
    std::string temp;
    int fd = -1;
    if (!createTemporaryFileIn(folderOf(path), temp, fd, error))
        return false;
    if (!writeAllAndClose(fd, bytes, durable, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // The message is built before unlink, which could change errno.
        error = errnoText("Cannot write", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool publishNoReplace(const std::string& tempPath, const std::string& finalPath, bool& exists,
                      std::string& error) {
    exists = false;
    // The kernel checks for the name and moves the file in one step, so another program cannot
    // take the name in between.
    if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
    // These two codes say that the flag is not supported and lead to the hard link below; other
    // errors are final.
    if (errno != EINVAL && errno != ENOSYS) {
        error = errnoText("Cannot write", finalPath);
        return false;
    }
    // File systems without RENAME_NOREPLACE: a hard link fails just the same on an existing name.
    if (::link(tempPath.c_str(), finalPath.c_str()) == 0) {
        ::unlink(tempPath.c_str());
        return true;
    }
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
    error = errnoText("Cannot write", finalPath);
    return false;
}

std::string candidateStem(const std::string& baseName, int n) {
    // "logo" stays "logo" for 0 and becomes "logo_2" for 2.
    return n == 0 ? baseName : baseName + "_" + std::to_string(n);
}

std::string candidateFileName(const std::string& baseName, int n, const std::string& extension) {
    return candidateStem(baseName, n) + "." + extension;
}

bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error) {
    std::vector<std::string> finals;
    if (!publishSetUnderFreeName({tempPath}, folder, baseName, {"." + extension}, finals, error))
        return false;
    finalPath = finals.front();
    return true;
}

bool publishSetUnderFreeName(const std::vector<std::string>& tempPaths, const std::string& folder,
                             const std::string& baseName, const std::vector<std::string>& tails,
                             std::vector<std::string>& finalPaths, std::string& error) {
    auto removeTemporaries = [&] {
        for (const auto& temp : tempPaths)
            ::unlink(temp.c_str());
    };
    for (int n = 0;; ++n) {
        std::vector<std::string> claimed;
        bool taken = false;
        for (std::size_t i = 0; i < tempPaths.size() && !taken; ++i) {
            // With tails ".svg" and ".png", if "logo.svg" is free but "logo.png" is taken, the
            // first file goes back to its temporary name and both are tried as "logo_1". Each
            // temporary path needs its own tail, or at() throws.
            const std::string candidate = folder + "/" + candidateStem(baseName, n) + tails.at(i);
            logLine("Output candidate : %s", candidate.c_str());
            bool exists = false;
            if (publishNoReplace(tempPaths[i], candidate, exists, error)) {
                // Files are claimed in order, so claimed[j] came from tempPaths[j]; giving them
                // back relies on this.
                claimed.push_back(candidate);
                continue;
            }
            // Give back what this candidate number claimed, so that the set keeps one number.
            for (std::size_t j = 0; j < claimed.size(); ++j)
                if (::rename(claimed[j].c_str(), tempPaths[j].c_str()) != 0)
                    ::unlink(claimed[j].c_str());
            if (!exists) {
                // A failure other than a taken name ends the search and costs the caller its
                // temporary files.
                removeTemporaries();
                return false;
            }
            taken = true;
        }
        if (!taken) {
            finalPaths = std::move(claimed);
            return true;
        }
    }
}

} // namespace pictavo
