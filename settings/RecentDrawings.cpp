/*
 * Keeps the list as a single data value in the settings store and holds no copy of its own. add()
 * and remove() read the value through paths(), change the vector and write it back whole through
 * store(); clear() writes an empty value.
 */
#include "settings/RecentDrawings.h"

#include "settings/SettingsKeys.h"

#include <algorithm>

namespace pictavo::settings {

std::vector<std::string> RecentDrawings::paths() const {
    std::vector<std::string> paths;
    const auto bytes = m_store.dataForKey(kRecentDrawings);
    if (!bytes)
        return paths;
    std::string current;
    auto flush = [&] {
        // A hand-edited file may repeat paths or hold more than the maximum; read it as add() keeps it.
        if (!current.empty() && std::find(paths.begin(), paths.end(), current) == paths.end() &&
            paths.size() < kMaximum)
            paths.push_back(current);
        current.clear();
    };
    for (const std::uint8_t byte : *bytes) {
        if (byte == 0)
            flush();
        else
            current.push_back(static_cast<char>(byte));
    }
    // The last path has no NUL after it, so it is taken here; an empty value adds nothing.
    flush();
    return paths;
}

std::vector<std::string> RecentDrawings::withAdded(std::vector<std::string> paths, const std::string& path) {
    if (path.empty())
        return paths;
    // Erasing before inserting moves a known path up: adding B to A, B, C gives B, A, C.
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    if (paths.size() > kMaximum)
        paths.resize(kMaximum);
    return paths;
}

void RecentDrawings::add(const std::string& path) {
    // paths() would read a path with a NUL inside as two paths.
    if (path.find('\0') != std::string::npos)
        return;
    store(withAdded(paths(), path));
}

void RecentDrawings::remove(const std::string& path) {
    auto list = paths();
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    store(list);
}

void RecentDrawings::clear() {
    store({});
}

void RecentDrawings::store(const std::vector<std::string>& paths) {
    Bytes bytes;
    for (const std::string& path : paths) {
        if (!bytes.empty())
            bytes.push_back(0);
        bytes.insert(bytes.end(), path.begin(), path.end());
    }
    m_store.setData(kRecentDrawings, std::move(bytes));
}

} // namespace pictavo::settings
