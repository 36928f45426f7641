// Where each drawing was last left in the viewer: the page, the point of it at the top-left of the window,
// the zoom, the fit and the framing, for the most recent drawings. A drawing is known by its path, size
// and modification time together, so that a file changed since starts afresh. Kept in the settings file as
// one data value: records separated by NUL, each one's fields by the unit separator (0x1F), its path last
// (a path may hold any byte but NUL).
#pragma once

#include "settings/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pictavo::settings {

// A drawing file as it is now.
struct DrawingFile {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch

    // The file at path as it is on disk; nothing when it cannot be looked at.
    static std::optional<DrawingFile> at(const std::string& path);
    friend bool operator==(const DrawingFile&, const DrawingFile&) = default;
};

struct Place {
    std::size_t page = 0; // 0-based
    // The point of the page at the top-left of the window, from the page's own top-left, in document units.
    double x = 0;
    double y = 0;
    int zoom = 0; // the zoom slider's value
    int fit = 0;  // 0 none, 1 the page, 2 the width
    bool wholePage = false;

    friend bool operator==(const Place&, const Place&) = default;
};

class RememberedPlaces {
  public:
    static constexpr std::size_t kMaximum = 100;

    explicit RememberedPlaces(UserDefaults& store) : m_store(store) {}

    // The place the drawing was left at, if it is the same file; its page is kept below pageCount (a file
    // that has lost pages opens on its last one).
    std::optional<Place> find(const DrawingFile& file, std::size_t pageCount) const;
    // The drawing's place first, dropping an older one of the same path and the oldest beyond kMaximum.
    void remember(const DrawingFile& file, const Place& place);

    struct Entry {
        DrawingFile file;
        Place place;
    };
    // Newest first; what a hand-edited value holds beyond the maximum, or cannot be read, is left out.
    std::vector<Entry> entries() const;

  private:
    UserDefaults& m_store;
};

} // namespace pictavo::settings
