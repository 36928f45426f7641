// The font families a converted drawing sets its text in, read off the page writer's font-family
// attributes. The text comes from a worker that may have been taken over: the list is bounded, and each
// name is one line of valid UTF-8 of bounded length (boundedFamilyName).
#pragma once

#include "fonts/FaceName.h"

#include <string>
#include <string_view>
#include <vector>

namespace pictavo::fonts {

// The most families one drawing reports; the rest are left out.
inline constexpr std::size_t kMostFamilies = 256;

// Each family of text once, in the order it first appears; empty names are left out.
std::vector<std::string> familiesIn(std::string_view text);

// families as a report may take them from an untrusted side: each bounded, empty and repeated names
// left out, at most kMostFamilies.
std::vector<std::string> boundedFamilies(const std::vector<std::string>& families);

} // namespace pictavo::fonts
