#include "base/PendingFiles.h"

#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace pictavo {

PendingFiles& PendingFiles::shared() {
    // Never destroyed: a stop signal may clean up while the process is already exiting.
    static PendingFiles* files = new PendingFiles;
    return *files;
}

bool PendingFiles::update(const std::function<bool(Paths& paths)>& step) {
    std::lock_guard lock(m_mutex);
    return step(m_paths);
}

void PendingFiles::forget(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    for (const auto& path : paths)
        m_paths.erase(path);
}

void PendingFiles::removeAllAndHold() {
    m_mutex.lock();
    for (const auto& path : m_paths) {
        if (::unlink(path.c_str()) == 0)
            continue;
        // A worker's private folder: flat, so its files and then the folder itself.
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlink((path + "/" + entry->d_name).c_str());
            ::closedir(dir);
            ::rmdir(path.c_str());
        }
    }
    m_paths.clear();
}

} // namespace pictavo
