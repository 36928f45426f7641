// What File ▸ Properties tells of an open drawing, without any toolkit: the file (name, folder, size,
// modified), the CorelDRAW version that saved it, its pages' sizes and orientations, its images, and its
// fonts with what draws each on this machine. Made from the converted drawing, what the file says of
// itself (core/DrawingMetadata.h) and the file on disk; the texts a window shows are made here too.
#pragma once

#include "core/DrawingMetadata.h"
#include "fonts/FontReport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pictavo::document {

class DocumentPages;

enum class Orientation { Portrait, Landscape, Square };
// The units a reader measures paper in.
enum class LengthUnit { Millimetres, Inches };

// A page's size as the drawing defines it, in points; none for a page that states no size (it is framed
// by its content).
using PageSize = std::optional<std::pair<double, double>>;

// Pages first to last (1 for the first) of one size, one after the other.
struct PageRun {
    std::size_t first = 1;
    std::size_t last = 1;
    PageSize size;
};

struct FontRow {
    std::string family;    // as the drawing names it
    std::string drawnWith; // what fontconfig draws it with here; empty when it could not be asked
    fonts::FontMatch match = fonts::FontMatch::Fallback;
    bool inText = false;       // the converted text sets some of it
    bool listedByFile = false; // the file lists it among the fonts it uses
};

// What draws each family: fonts::FontReport::resolve, or a stand-in.
using FontResolver = std::function<std::vector<fonts::FontUse>(const std::vector<std::string>&)>;

struct DrawingProperties {
    std::string fileName;
    std::string folder;
    std::optional<std::uint64_t> fileBytes;   // none when the file cannot be looked at any more
    std::optional<std::int64_t> modifiedTime; // seconds since 1970 (UTC)
    int version = 0;                          // as DrawingMetadata has it
    std::vector<PageSize> pages;
    std::size_t images = 0;
    std::vector<FontRow> fonts;

    // The properties of the drawing at path: pages is the converted document's, textFamilies the families
    // its text names (fonts::familiesIn), images the number of images its conversion read.
    static DrawingProperties make(const std::string& path, const DrawingMetadata& metadata,
                                  std::vector<PageSize> pages, std::size_t images,
                                  const std::vector<std::string>& textFamilies,
                                  const FontResolver& resolve = fonts::FontReport::resolve);

    // Each page's size as its svg element states it.
    static std::vector<PageSize> pageSizes(const DocumentPages& pages);

    // The families of the text first, in their order, then the faces only the file lists (text the
    // conversion could not read, or set in no text at all); a face the file lists whose family the text
    // names already is that family's row. Each with what draws it.
    static std::vector<FontRow> fontRows(const std::vector<std::string>& textFamilies,
                                         const std::vector<std::string>& listed, const FontResolver& resolve);

    // Consecutive pages of the same size as one run.
    static std::vector<PageRun> pageRuns(const std::vector<PageSize>& pages);

    // "CorelDRAW X7 (17.0)", "CorelDRAW 2024 (25.1)"; empty for 0.
    static std::string versionName(int version);
    static Orientation orientation(const std::pair<double, double>& size);
    // "210 × 297 mm (A4)", "8.5 × 11 in (Letter)", "100 × 50 mm".
    static std::string sizeText(const std::pair<double, double>& size, LengthUnit unit);
};

} // namespace pictavo::document
