#include "fonts/GenericFamily.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <array>
#include <string>

namespace pictavo::fonts {

namespace {

bool containsAny(const std::string& name, const auto& words) {
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

// Common faces of the other kinds a drawing is likely to name; anything else is taken for sans-serif, the
// kind fontconfig also falls back to for a name it does not know.
constexpr std::array<std::string_view, 8> kMonospaceWords = {
    "courier", "consolas", "lucida console", " mono", "monospace", "menlo", "lucida sans typewriter", "ocr-"};
constexpr std::array<std::string_view, 31> kSerifWords = {
    "times",        "garamond",         "georgia",          "cambria",
    "palatino",     "book antiqua",     "bookman",          "new century",
    "schoolbook",   "baskerville",      "bodoni",           "caslon",
    "didot",        "minion",           "constantia",       "perpetua",
    "rockwell",     "cochin",           "charter",          "goudy",
    "plantagenet",  "sylfaen",          "batang",           "mincho",
    "songti",       "simsun",           "pt serif",         "noto serif",
    "dejavu serif", "liberation serif", "bitstream charter"};

} // namespace

std::string_view genericFamily(std::string_view faceName) {
    const std::string name = asciiLowered(faceName);
    if (containsAny(name, kMonospaceWords))
        return "monospace";
    // "Sans Serif", "MS Sans Serif", "Microsoft Sans Serif" are sans faces that say "serif".
    if (name.find("sans") == std::string::npos &&
        (name.find("serif") != std::string::npos || containsAny(name, kSerifWords)))
        return "serif";
    return "sans-serif";
}

} // namespace pictavo::fonts
