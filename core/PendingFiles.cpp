#include "PendingFiles.h"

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
    for (const auto& path : m_paths)
        ::unlink(path.c_str());
    m_paths.clear();
}

} // namespace pictavo
