// How far from the origin a coordinate may lie and still belong to a drawing.
#pragma once

#include <cmath>

namespace DrawingSVG {

// CorelDRAW's largest page is about 45 m a side (about 1.3e5 pt), and its pages lie around the origin.
// A point ten times that far away belongs to no page of any drawing: it is a number the parser never set
// (libcdr hands over such numbers from memory it did not initialise), and written out it would only
// stretch the page's crop towards it.
constexpr double kFarthestCoordinate = 1e6; // points

inline bool isPlausibleCoordinate(double points) {
    return std::isfinite(points) && std::fabs(points) <= kFarthestCoordinate;
}

} // namespace DrawingSVG
