/*
 * Gathers facts about a drawing into one plain struct and turns them into short texts. The make
 * function reads the file's size and time from disk, checks the version, takes the pages and image
 * count as given and has fontRows merge the two font lists. The remaining functions are static and
 * keep no state, so a window can call them in any order on the stored values. Lengths come in as
 * points and are turned into millimetres or inches only when a text is made.
 */
#include "document/DrawingProperties.h"

#include "base/AsciiCase.h"
#include "document/DocumentPages.h"
#include "fonts/FaceName.h"
#include "fonts/FontFamilies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace pictavo::document {

namespace {

// An inch is 72 points and 25.4 millimetres, so dividing points by this gives millimetres.
constexpr double kPointsPerMillimetre = 72 / 25.4;

// The family a face's name is looked up by, to tell two names of one family.
std::string familyKey(const std::string& name) {
    // Lowered so that names differing only in case share a key.
    return asciiLowered(fonts::FaceName::parse(name).family);
}

// A length as a reader writes it: whole where it is nearly whole, else with as few decimals as it takes
// (at most one in millimetres, two in inches).
std::string lengthText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out(text);
    // Only text with a decimal point is trimmed, as "100" would otherwise lose its zeros. "210.0"
    // becomes "210" and "8.50" becomes "8.5".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

// Each entry is upright, its width the shorter side; paperName relies on that.
struct Paper {
    const char* name;
    double width, height; // millimetres
};

constexpr Paper kPapers[] = {
    {"A3", 297, 420},         {"A4", 210, 297},        {"A5", 148, 210},
    {"A6", 105, 148},         {"B4", 250, 353},        {"B5", 176, 250},
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
};

const char* paperName(double widthMm, double heightMm) {
    // Sorting the sides lets a page match whichever way it is turned: 297 by 210 is compared as
    // 210 by 297 and gives A4. Both sides must be less than 1 mm off, and null means no paper
    // fits.
    const double shorter = std::min(widthMm, heightMm), longer = std::max(widthMm, heightMm);
    for (const Paper& paper : kPapers)
        if (std::abs(shorter - paper.width) < 1 && std::abs(longer - paper.height) < 1)
            return paper.name;
    return nullptr;
}

} // namespace

DrawingProperties DrawingProperties::make(const std::string& path, const DrawingMetadata& metadata,
                                          std::vector<PageSize> pages, std::size_t images,
                                          const std::vector<std::string>& textFamilies,
                                          const FontResolver& resolve) {
    namespace fs = std::filesystem;
    DrawingProperties properties;
    // Made absolute against the current directory first, so that a bare file name still yields a
    // folder.
    const fs::path file = fs::absolute(fs::path(path)).lexically_normal();
    properties.fileName = file.filename().string();
    properties.folder = file.parent_path().string();
    struct stat info {};
    // For anything but a regular file both values stay unset, which differs from a size of zero.
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        properties.fileBytes = static_cast<std::uint64_t>(info.st_size);
        properties.modifiedTime = static_cast<std::int64_t>(info.st_mtime);
    }
    // A version out of range becomes 0, for which versionName gives an empty text.
    properties.version =
        metadata.version > 0 && metadata.version <= DrawingMetadata::kMostVersion ? metadata.version : 0;
    properties.pages = std::move(pages);
    properties.images = images;
    properties.fonts = fontRows(textFamilies, metadata.fontsUsed, resolve);
    return properties;
}

std::vector<PageSize> DrawingProperties::pageSizes(const DocumentPages& pages) {
    std::vector<PageSize> sizes;
    sizes.reserve(pages.pageCount());
    for (std::size_t i = 0; i < pages.pageCount(); ++i) {
        const std::optional<Rect> rect = pages.pageSource(i).pageRect();
        // A page without a stated size still takes an entry, so that positions in the list remain
        // page numbers.
        sizes.push_back(rect ? PageSize(std::make_pair(rect->width, rect->height)) : PageSize());
    }
    return sizes;
}

// Builds the rows in two passes over one map from family key to row index, then asks the resolver
// about all of them at once. The text's families go first, so a listed face can find the row it
// belongs to.
std::vector<FontRow> DrawingProperties::fontRows(const std::vector<std::string>& textFamilies,
                                                 const std::vector<std::string>& listed,
                                                 const FontResolver& resolve) {
    std::vector<FontRow> rows;
    std::map<std::string, std::size_t> byFamily;
    for (const std::string& family : fonts::boundedFamilies(textFamilies)) {
        const std::string key = familyKey(family);
        // A repeated name is dropped, but another spelling of the same family gets its own row,
        // because each name is resolved as written. The map keeps pointing at the family's first
        // row.
        if (byFamily.count(key) && rows[byFamily[key]].family == family)
            continue;
        byFamily.try_emplace(key, rows.size());
        rows.push_back(FontRow{family, {}, fonts::FontMatch::Fallback, true, false});
    }
    for (const std::string& face : fonts::boundedFamilies(listed)) {
        if (rows.size() >= fonts::kMostFamilies)
            break;
        // The index offered is that of the row about to be added. If the key is known, the map is
        // unchanged and the existing row is marked instead.
        const auto [at, added] = byFamily.try_emplace(familyKey(face), rows.size());
        if (!added) {
            rows[at->second].listedByFile = true;
            continue;
        }
        rows.push_back(FontRow{face, {}, fonts::FontMatch::Fallback, false, true});
    }
    std::vector<std::string> families;
    families.reserve(rows.size());
    for (const FontRow& row : rows)
        families.push_back(row.family);
    const std::vector<fonts::FontUse> uses = resolve ? resolve(families) : std::vector<fonts::FontUse>{};
    // Answers are matched to rows by position. With no resolver, or too few answers, the rows left
    // over keep Fallback and an empty drawnWith.
    for (std::size_t i = 0; i < rows.size() && i < uses.size(); ++i) {
        rows[i].drawnWith = uses[i].drawnWith;
        rows[i].match = uses[i].match;
    }
    return rows;
}

std::vector<PageRun> DrawingProperties::pageRuns(const std::vector<PageSize>& pages) {
    std::vector<PageRun> runs;
    // Two pages without a size count as the same; one with and one without do not.
    const auto same = [](const PageSize& a, const PageSize& b) {
        if (!a || !b)
            return !a && !b;
        return std::abs(a->first - b->first) < 0.01 && std::abs(a->second - b->second) < 0.01;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The comparison is with the run's first page, so small differences cannot add up along a
        // run. Two A4 pages followed by one without a size give the runs 1 to 2 and 3 to 3.
        if (!runs.empty() && same(runs.back().size, pages[i]))
            runs.back().last = i + 1;
        else
            runs.push_back(PageRun{i + 1, i + 1, pages[i]});
    }
    return runs;
}

std::string DrawingProperties::versionName(int version) {
    if (version <= 0 || version > DrawingMetadata::kMostVersion)
        return {};
    // The version is a hundredfold number: 2510 splits into major 25 and minor 1, which gives
    // "CorelDRAW 2024 (25.1)". The last digit is ignored.
    const int major = version / 100, minor = (version % 100) / 10;
    std::string name;
    if (major >= 13 && major <= 18) {
        name = "X" + std::to_string(major - 10);
    } else if (major >= 19 && major <= 23) {
        name = std::to_string(major + 1998);
    } else if (major == 24) {
        // 24.5 and later came out as 2023.
        name = minor >= 5 ? "2023" : "2022";
    } else if (major >= 25 && major <= 26) {
        name = std::to_string(major + 1999);
    } else if (major < 13) {
        name = std::to_string(major);
    }
    const std::string number = std::to_string(major) + "." + std::to_string(minor);
    // A major version that no branch above names is shown by its number alone.
    return name.empty() ? "CorelDRAW (version " + number + ")" : "CorelDRAW " + name + " (" + number + ")";
}

Orientation DrawingProperties::orientation(const std::pair<double, double>& size) {
    // Sides less than half a point apart count as equal, so rounding does not turn a square page
    // into a landscape one.
    if (std::abs(size.first - size.second) < 0.5)
        return Orientation::Square;
    return size.first > size.second ? Orientation::Landscape : Orientation::Portrait;
}

std::string DrawingProperties::sizeText(const std::pair<double, double>& size, LengthUnit unit) {
    const double widthMm = size.first / kPointsPerMillimetre, heightMm = size.second / kPointsPerMillimetre;
    std::string text = unit == LengthUnit::Inches
                           ? lengthText(size.first / 72, 2) + " × " + lengthText(size.second / 72, 2) + " in"
                           : lengthText(widthMm, 1) + " × " + lengthText(heightMm, 1) + " mm";
    // The paper is looked up in millimetres whatever the unit shown, so 612 by 792 points reads
    // "8.5 × 11 in (Letter)".
    if (const char* paper = paperName(widthMm, heightMm))
        text += std::string(" (") + paper + ")";
    return text;
}

} // namespace pictavo::document
