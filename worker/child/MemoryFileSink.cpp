/*
 * Keeps files in anonymous memory under made-up paths, mapping each path to one descriptor that
 * the sink owns and closes on removal, replacement or destruction. create hands its caller a
 * second descriptor to the same file, so what is written stays reachable through descriptor after
 * the caller closes its own. One mutex guards both the map and the counter that keeps new names
 * apart.
 */
#include "worker/child/MemoryFileSink.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pictavo::worker {

MemoryFileSink::~MemoryFileSink() {
    for (const auto& [path, fd] : m_files)
        ::close(fd);
}

int MemoryFileSink::create(const std::string& folder, std::string& path) {
    std::lock_guard lock(m_mutex);
    const int fd = ::memfd_create("pictavo-output", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    // The duplicate shares its file offset with the sink's descriptor, so after the caller's
    // writes the kept one stands where they ended.
    const int theirs = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (theirs < 0) {
        // close may change errno, which tells the caller why create failed.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    path = folder + "/.pictavo-" + std::to_string(++m_made);
    m_files[path] = fd;
    return theirs;
}

int MemoryFileSink::rename(const std::string& from, const std::string& to, bool noReplace) {
    std::lock_guard lock(m_mutex);
    const auto source = m_files.find(from);
    if (source == m_files.end())
        return ENOENT;
    // Must come before the target lookup, which would find this same file and close it.
    if (from == to)
        return 0;
    const auto target = m_files.find(to);
    if (target != m_files.end()) {
        if (noReplace)
            return EEXIST;
        ::close(target->second);
        m_files.erase(target);
    }
    const int fd = m_files.at(from);
    m_files.erase(from);
    m_files[to] = fd;
    return 0;
}

void MemoryFileSink::remove(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (const auto file = m_files.find(path); file != m_files.end()) {
        ::close(file->second);
        m_files.erase(file);
    }
}

bool MemoryFileSink::exists(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_files.count(path) > 0;
}

int MemoryFileSink::descriptor(const std::string& path) {
    std::lock_guard lock(m_mutex);
    const auto file = m_files.find(path);
    return file == m_files.end() ? -1 : file->second;
}

} // namespace pictavo::worker
