// Text set along a curve: the curve a text object names (pictavo:text-path, as svg:d) laid out as the
// path and offsets of an SVG textPath. Private to svg/.
#pragma once

#include <librevenge/librevenge.h>

#include <optional>
#include <string>

namespace DrawingSVG {

struct TextPathLayout {
    std::string pathData;    // in points, absolute actions; a closed curve is written twice round
    double startPercent = 0; // where the middle of the text sits along pathData
    double shift = 0;        // points the text stands off the curve, as SVG's dy along it
};

// The layout of a text object's curve, or nothing when it names none or its curve cannot be trusted
// (a coordinate not finite or far beyond any page, no length, too many segments).
// pictavo:text-path-offset is where the middle of the text sits along the curve moved out by
// pictavo:text-path-distance (positive to the curve's left); pictavo:text-path-mirrored sets the text on
// the other side, running the other way.
std::optional<TextPathLayout> textPathLayout(const librevenge::RVNGPropertyList& textObject);

} // namespace DrawingSVG
