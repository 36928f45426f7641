// A shape's fill and outline as the SVG page writer's style attribute states them (svg/GeneratorStyle.cpp,
// svg/GeneratorFills.cpp), applied to a cairo path: the same defaults, the same gradients over the shape's
// box, the same cases in which nothing is painted.
#pragma once

#include "Rect.h"

#include <librevenge/librevenge.h>

#include <cairo.h>

#include <string>

namespace pictavo::render {

class CairoShapeStyle {
  public:
    // A length in points (the page writer's user unit) from a property in inches, points or twips.
    static double points(const librevenge::RVNGProperty& property);
    // "#rrggbb" or "#rgb" as 0..1 components; false for anything else.
    static bool parseColour(const librevenge::RVNGProperty* colour, double& red, double& green, double& blue);
    // An angle brought into [-180, 180]; one that is not finite counts as 0.
    static double normaliseDegrees(double degrees);

    // Fills the current path of cr (kept) as style says. stops are the style's gradient stop list,
    // layerFillRule the fill rule of the enclosing layer ("" for none), box the path's geometry box (what
    // gradients and bitmap fills are laid over).
    static void fill(cairo_t* cr, const librevenge::RVNGPropertyList& style,
                     const librevenge::RVNGPropertyListVector& stops, const std::string& layerFillRule,
                     const Rect& box);

    // The outline's width in points when the style strokes, else 0.
    static double outlineWidth(const librevenge::RVNGPropertyList& style);
    // Strokes the current path of cr (kept) as style says; nothing when outlineWidth is 0.
    static void stroke(cairo_t* cr, const librevenge::RVNGPropertyList& style);
};

} // namespace pictavo::render
