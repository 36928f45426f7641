// What a drawing's fonts are drawn with on this machine: each family as the converted drawing names it,
// the family fontconfig resolves it to through our table (FontConfiguration.h), and how near that comes.
// For pictavo-convert's report and a viewer's list of a drawing's fonts. Asks fontconfig in this process:
// call it in a trusted one, never in a worker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo::fonts {

enum class FontMatch {
    Exact,    // the designer's face itself is installed
    Metric,   // a face of the same widths
    Similar,  // a face of the same kind
    Fallback, // neither: fontconfig's choice for a name it does not know
};

// "exact", "metric", "similar" or "fallback".
std::string_view matchName(FontMatch match);

struct FontUse {
    std::string family;
    std::string drawnWith; // empty when fontconfig could not be asked
    FontMatch match = FontMatch::Fallback;
};

class FontReport {
  public:
    // Each of families (FontFamilies.h) with what draws it. Installs our table into fontconfig first.
    static std::vector<FontUse> resolve(const std::vector<std::string>& families);
};

} // namespace pictavo::fonts
