// A private folder that says whether its owner still runs: the process that makes it holds a lock on it
// (flock on the folder's descriptor) for as long as the folder is in use, and the kernel lets the lock go
// when the process ends however it ends. A later run that finds such a folder of a killed run, and can
// take its lock, knows nobody uses it any more and removes it.
#pragma once

#include <cstddef>
#include <string>

namespace pictavo {

class LockedFolder {
  public:
    LockedFolder() = default;
    LockedFolder(LockedFolder&& other) noexcept;
    LockedFolder& operator=(LockedFolder&& other) noexcept;
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    // Lets the lock go (the folder stays: removing it is the owner's business).
    ~LockedFolder();

    // Makes parent/prefix + six random characters, mode 0700, and locks it. On failure the folder is
    // empty (path() == "") and errno says why.
    static LockedFolder make(const std::string& parent, const std::string& prefix);

    // Removes from parent each folder named prefix + six characters (as make names them) that belongs to
    // this user and whose lock nobody holds, with what is in it; never follows a link. Returns how many.
    static std::size_t reclaimAbandoned(const std::string& parent, const std::string& prefix);

    const std::string& path() const { return m_path; }
    explicit operator bool() const { return !m_path.empty(); }

  private:
    LockedFolder(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::string m_path;
    int m_fd = -1;
};

} // namespace pictavo
