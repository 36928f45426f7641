// The parent's side of what a worker says the drawing file says of itself: the version and the fonts it
// lists are checked and bounded before they are kept. A worker that lies loses only them, never its
// conversion.
#pragma once

#include "core/DrawingMetadata.h"

#include <string>
#include <string_view>

namespace pictavo {

// One kMetadata payload. False with reason (for the log) when it is malformed, lists more faces than a
// drawing may, or names a version that is none; metadata is then left as it was. The faces are bounded
// as font families are (fonts::boundedFamilies).
bool takeMetadata(std::string_view payload, DrawingMetadata& metadata, std::string& reason);

} // namespace pictavo
