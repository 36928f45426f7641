// The worker's files: an export's files kept in memory (anonymous memory files, which no path reaches),
// so that the worker writes nothing by path and its parent, which gets them as messages, writes them.
#pragma once

#include "base/FileSink.h"

#include <map>
#include <mutex>
#include <string>

namespace pictavo::worker {

class MemoryFileSink : public FileSink {
  public:
    ~MemoryFileSink() override;

    int create(const std::string& folder, std::string& path) override;
    int rename(const std::string& from, const std::string& to, bool noReplace) override;
    void remove(const std::string& path) override;
    bool exists(const std::string& path) override;

    // The descriptor of the file at path (still this sink's), or -1.
    int descriptor(const std::string& path);

  private:
    std::mutex m_mutex;
    std::map<std::string, int> m_files;
    unsigned m_made = 0;
};

} // namespace pictavo::worker
