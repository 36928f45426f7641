// The page writer's path data (the "svg:d" list of librevenge path actions) as a cairo path.
#pragma once

#include <librevenge/librevenge.h>

#include <cairo.h>

namespace pictavo::render {

class CairoPathData {
  public:
    // Appends the path to cr's current path, in points, as the page writer writes it: absolute actions
    // only (M L H V C S Q T A Z), entries with a missing or unusable point dropped.
    static void append(cairo_t* cr, const librevenge::RVNGPropertyListVector& path);

    // A coordinate in points, or false when the property is missing or not a finite number (a damaged
    // file must not put cairo into its error state, which would lose the whole page).
    static bool coordinate(const librevenge::RVNGPropertyList& list, const char* key, double& value);
};

} // namespace pictavo::render
