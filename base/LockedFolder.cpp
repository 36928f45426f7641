#include "base/LockedFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pictavo {

namespace {

constexpr std::size_t kRandomCharacters = 6; // mkdtemp's XXXXXX

bool isMadeName(const char* name, const std::string& prefix) {
    const std::size_t length = std::strlen(name);
    if (length != prefix.size() + kRandomCharacters || std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    for (const char* c = name + prefix.size(); *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// The folder opened without following a link, when it is one of this user's folders.
int openOwnFolder(int parentFd, const char* name) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether fd is still the folder the path names (not removed, nor replaced by another).
bool stillNamedBy(int fd, int parentFd, const char* name) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::fstatat(parentFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

LockedFolder::LockedFolder(LockedFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_fd(std::exchange(other.m_fd, -1)) {}

LockedFolder& LockedFolder::operator=(LockedFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::exchange(other.m_path, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

LockedFolder::~LockedFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

LockedFolder LockedFolder::make(const std::string& parent, const std::string& prefix) {
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return {};
    // Another run may reclaim the folder between its making and its locking: then it is made again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "/" + prefix + "XXXXXX";
        if (!::mkdtemp(path.data())) {
            const int error = errno;
            ::close(parentFd);
            errno = error;
            return {};
        }
        const std::string name = path.substr(path.size() - prefix.size() - kRandomCharacters);
        const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT)
                continue; // reclaimed by another run before it could be locked
            // Out of descriptors, say: the folder is not left behind.
            ::rmdir(path.c_str());
            ::close(parentFd);
            errno = error;
            return {};
        }
        // A file system without locks (some network ones) refuses every run alike: such a folder is never
        // reclaimed, which is safe.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (locked ? stillNamedBy(fd, parentFd, name.c_str()) : errno != EWOULDBLOCK) {
            ::close(parentFd);
            return LockedFolder(std::move(path), fd);
        }
        ::close(fd);
    }
    ::close(parentFd);
    errno = EEXIST;
    return {};
}

std::size_t LockedFolder::reclaimAbandoned(const std::string& parent, const std::string& prefix) {
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    DIR* listing = ::fdopendir(::dup(parentFd));
    if (!listing) {
        ::close(parentFd);
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        if (!isMadeName(entry->d_name, prefix))
            continue;
        const int fd = openOwnFolder(parentFd, entry->d_name);
        if (fd < 0)
            continue;
        // Held while the folder goes, so that no other run takes it up meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamedBy(fd, parentFd, entry->d_name)) {
            std::error_code ec;
            // remove_all never follows a link out of the folder.
            if (std::filesystem::remove_all(parent + "/" + entry->d_name, ec) > 0 && !ec)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    ::close(parentFd);
    return removed;
}

} // namespace pictavo
