// The files this process is writing and has not finished yet: hidden
// temporaries and the published parts of an output that is still incomplete.
// A run that is stopped removes them all, so that it leaves nothing half done.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace pictavo {

class PendingFiles {
  public:
    using Paths = std::unordered_set<std::string>;

    // The one set of the process. Thread-safe.
    static PendingFiles& shared();

    // Runs step, which makes, renames or removes files and updates paths to
    // match, under the set's lock: a clean-up never sees a file that exists
    // but is not recorded yet. Returns what step returned.
    bool update(const std::function<bool(Paths& paths)>& step);

    // The paths are finished: a later clean-up leaves them alone.
    void forget(const std::vector<std::string>& paths);

    // Removes every recorded file (a recorded folder with the files in it) and keeps the lock for good, so
    // that no worker can record (and so create) another one. Only for a process that ends right after.
    void removeAllAndHold();

  private:
    PendingFiles() = default;

    std::mutex m_mutex;
    Paths m_paths;
};

} // namespace pictavo
