// Arrow heads as the SVG page writer draws them: whatever the style's marker path, one fixed black arrow
// at the path's start and one at its end (for draw:marker-start-path and draw:marker-end-path), turned
// along the path there and scaled by the outline's width.
#pragma once

#include <librevenge/librevenge.h>

#include <cairo.h>

#include <array>
#include <vector>

namespace pictavo::render {

class CairoArrowHeads {
  public:
    // A head: four corners (x, y) of the filled polygon, in points.
    using Head = std::array<double, 8>;

    // The heads of path, in the same units as path; none when the style asks for none.
    static std::vector<Head> place(const cairo_path_t& path, const librevenge::RVNGPropertyList& style);

    // Fills the heads in black (the writer's markers inherit no colour from the shape).
    static void paint(cairo_t* cr, const std::vector<Head>& heads);
};

} // namespace pictavo::render
