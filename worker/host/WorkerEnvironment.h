// The environment a worker is started with: this process's own, plus glibc's tunable that lets malloc
// ask for transparent huge pages. A worker starts with an empty heap for every drawing and would
// otherwise fault it in 4 KiB at a time, which costs more than the parse on large drawings.
#pragma once

#include <string>
#include <vector>

namespace pictavo {

class WorkerEnvironment {
  public:
    // environment: NAME=VALUE entries, as environ holds them.
    explicit WorkerEnvironment(char** environment);

    // For posix_spawn: valid while this object lives.
    char** pointers() { return m_pointers.data(); }
    const std::vector<std::string>& entries() const { return m_entries; }

  private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

} // namespace pictavo
