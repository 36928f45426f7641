// The drawings opened last, newest first, for File ▸ Open Recent. Kept in the settings file as one
// data value of NUL-separated paths: a path may hold any byte but NUL, so no path can split or join
// another.
#pragma once

#include "settings/UserDefaults.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pictavo::settings {

class RecentDrawings {
  public:
    static constexpr std::size_t kMaximum = 10;

    explicit RecentDrawings(UserDefaults& store) : m_store(store) {}

    // Newest first, at most kMaximum, no path twice.
    std::vector<std::string> paths() const;
    // Puts the path first (moving it up when it is there already) and drops the oldest beyond
    // kMaximum. Empty paths are ignored.
    void add(const std::string& path);
    // Takes a path off the list, for a drawing that is gone.
    void remove(const std::string& path);
    void clear();

    // The list with path put first, as add() stores it.
    static std::vector<std::string> withAdded(std::vector<std::string> paths, const std::string& path);

  private:
    void store(const std::vector<std::string>& paths);

    UserDefaults& m_store;
};

} // namespace pictavo::settings
