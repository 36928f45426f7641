// What a shown or exported drawing page is: the box around what it paints, or the page rectangle the
// drawing defines. On its own so that code which only names the choice (the batch options, the settings,
// pictavo-convert) does not need the renderer's headers.
#pragma once

#include <optional>
#include <string_view>

namespace pictavo {

// The numbers are stored in settings: never renumber.
enum class Framing : int {
    Content = 0, // each page cropped to what it paints (outlines, shadows and arrow heads included)
    Page = 1,    // each page exactly its page rectangle, whatever lies outside it clipped as on paper
};

// The words pictavo-convert's --area and its JSON report use.
inline constexpr std::string_view framingName(Framing framing) {
    return framing == Framing::Page ? "page" : "content";
}

inline std::optional<Framing> framingFromName(std::string_view name) {
    if (name == "content")
        return Framing::Content;
    if (name == "page")
        return Framing::Page;
    return std::nullopt;
}

} // namespace pictavo
