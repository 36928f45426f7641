#include "FileWriting.h"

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

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

bool createTemporaryFileIn(const std::string& folder, std::string& tempPath, int& fd, std::string& error) {
    std::string pattern = folder + "/.pictavo-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("Cannot create a file in", folder);
        return false;
    }
    // mkstemp makes 0600 files; outputs should look like any other file the user makes.
    const mode_t mask = umask(0);
    umask(mask);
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
            if (errno == EINTR)
                continue;
            error = std::string("Cannot write: ") + std::strerror(errno);
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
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
    if (!createTemporaryFileIn(folderOf(path), temp, fd, error))
        return false;
    if (!writeAllAndClose(fd, bytes, durable, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("Cannot write", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool publishNoReplace(const std::string& tempPath, const std::string& finalPath, bool& exists,
                      std::string& error) {
    exists = false;
    if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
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

} // namespace pictavo
