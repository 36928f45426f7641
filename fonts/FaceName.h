// A face as drawings name it ("Poppins SemiBold", "Open Sans Extrabold", "Monotype Corsiva Regular
// Italic") split into its family and the weight, width and slant its style words stand for, so that
// fontconfig and browsers, which look families up by the family alone, find it. A name that is a family
// of our table keeps its words ("Arial Black" is a family of its own); the words are taken off its end
// only as far as that.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::fonts {

struct FaceName {
    std::string family;
    int weight = 0;           // CSS weight (100 … 900) the words name; 0 when they name none
    std::string_view stretch; // CSS font-stretch ("condensed", "semi-expanded" …); empty for none
    std::string_view slant;   // "italic", "oblique" or empty
    std::string_view generic; // the CSS generic family of its kind
    const struct FaceSubstitution* substitution = nullptr; // the table's entry of the family, if any

    // The name split, after boundedFamilyName. Regular, Normal and Book are taken off and name nothing.
    static FaceName parse(std::string_view name);
};

// The most characters of a family name kept: longer names are cut, and end in an ellipsis.
inline constexpr std::size_t kMostFamilyCharacters = 100;

// name as one line of valid UTF-8 to write and report: control characters become blanks, blanks at
// either end go, bytes that are not UTF-8 become U+FFFD and a name longer than kMostFamilyCharacters is
// cut there and ends in "…".
std::string boundedFamilyName(std::string_view name);

} // namespace pictavo::fonts
