/*
 * Stores where the viewer left each drawing as text records within one data value of the settings
 * store. remember() reads the list through entries(), puts the drawing first and writes every
 * record back through format(). find() reads the list afresh and answers only when path, size and
 * modification time all match. The records name neither their fields nor a version, so parse() and
 * format() must agree on the order of the fields.
 */
#include "settings/RememberedPlaces.h"

#include "settings/SettingsKeys.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pictavo::settings {

namespace {

constexpr char kField = '\x1f';
// The fields before the path. format() must write exactly this many, since parse() takes what
// follows the last of them as the path.
constexpr std::size_t kNumberFields = 8;
// A record longer than this is no record of ours (paths are at most a few kilobytes).
constexpr std::size_t kMaximumRecord = 64 * 1024;

template <class T> bool readNumber(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x".
    return error == std::errc() && end == text.data() + text.size();
}

bool readDouble(std::string_view text, double& out) {
    // from_chars for doubles is not in every standard library we build with; the text is our own.
    if (text.empty() || text.size() > 40)
        return false;
    // strtod needs a terminating NUL, which a view into the middle of a record does not have.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // strtod also accepts "inf" and "nan"; isfinite keeps them out of a place.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

std::optional<RememberedPlaces::Entry> parse(std::string_view record) {
    std::string_view fields[kNumberFields];
    for (auto& field : fields) {
        const std::size_t end = record.find(kField);
        if (end == std::string_view::npos)
            return std::nullopt;
        field = record.substr(0, end);
        record.remove_prefix(end + 1);
    }
    RememberedPlaces::Entry entry;
    // What remains after the eighth separator is the path, so a 0x1F within the path stays part of
    // it.
    entry.file.path = std::string(record);
    int wholePage = 0;
    if (entry.file.path.empty() || !readNumber(fields[0], entry.file.size) ||
        !readNumber(fields[1], entry.file.modified) || !readNumber(fields[2], entry.place.page) ||
        !readDouble(fields[3], entry.place.x) || !readDouble(fields[4], entry.place.y) ||
        !readNumber(fields[5], entry.place.zoom) || !readNumber(fields[6], entry.place.fit) ||
        !readNumber(fields[7], wholePage))
        return std::nullopt;
    entry.place.wholePage = wholePage != 0;
    return entry;
}

std::string format(const RememberedPlaces::Entry& entry) {
    char x[32], y[32];
    // 17 significant digits bring a double back exactly. The longest such text, with sign, point
    // and an exponent like e-308, has 24 characters and fits the buffer.
    std::snprintf(x, sizeof x, "%.17g", entry.place.x);
    std::snprintf(y, sizeof y, "%.17g", entry.place.y);
    std::string record;
    for (const std::string& field :
         {std::to_string(entry.file.size), std::to_string(entry.file.modified),
          std::to_string(entry.place.page), std::string(x), std::string(y), std::to_string(entry.place.zoom),
          std::to_string(entry.place.fit), std::string(entry.place.wholePage ? "1" : "0")}) {
        record += field;
        record += kField;
    }
    record += entry.file.path;
    return record;
}

} // namespace

std::optional<DrawingFile> DrawingFile::at(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    DrawingFile file;
    file.path = path;
    file.size = static_cast<std::uint64_t>(info.st_size);
    // Whole seconds and the nanosecond part become one number: 1.5 seconds after the epoch is
    // 1500000000.
    file.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return file;
}

std::vector<RememberedPlaces::Entry> RememberedPlaces::entries() const {
    std::vector<Entry> entries;
    const auto bytes = m_store.dataForKey(kViewerPlaces);
    if (!bytes)
        return entries;
    const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::size_t start = 0;
    while (start < all.size() && entries.size() < kMaximum) {
        std::size_t end = all.find('\0', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view record = all.substr(start, end - start);
        // Moved on before the checks, so that a skipped record is not read again. After the last
        // record this lies beyond the end and stops the loop.
        start = end + 1;
        if (record.size() > kMaximumRecord)
            continue;
        // The first record of a path wins; being nearer the front, it is the newer one.
        if (auto entry = parse(record);
            entry && std::none_of(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.file.path == entry->file.path; }))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<Place> RememberedPlaces::find(const DrawingFile& file, std::size_t pageCount) const {
    for (const Entry& entry : entries())
        if (entry.file.path == file.path) {
            // A record of the same path but another size or time ends the search, as entries()
            // holds no path twice. Refusing a count of 0 also keeps pageCount - 1 from wrapping
            // round.
            if (!(entry.file == file) || pageCount == 0)
                return std::nullopt;
            Place place = entry.place;
            place.page = std::min(place.page, pageCount - 1);
            return place;
        }
    return std::nullopt;
}

void RememberedPlaces::remember(const DrawingFile& file, const Place& place) {
    // A NUL would split the record in two, and parse() refuses a record with an empty path.
    if (file.path.empty() || file.path.find('\0') != std::string::npos)
        return;
    std::vector<Entry> list = entries();
    // Compared by path alone, so that the record of an earlier state of the file gives way to the
    // new one.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.file.path == file.path; }),
        list.end());
    list.insert(list.begin(), Entry{file, place});
    if (list.size() > kMaximum)
        list.resize(kMaximum);
    Bytes bytes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            bytes.push_back(0);
        const std::string record = format(list[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    m_store.setData(kViewerPlaces, std::move(bytes));
}

} // namespace pictavo::settings
