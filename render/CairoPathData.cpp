/*
 * Replays a list of path actions as cairo path calls. append() keeps its own current point,
 * subpath start and last control point, since smooth curves, quadratics and arcs are worked out
 * from them; each branch that draws must leave them where cairo's own path ends. Points are read
 * through coordinate(), and arcs go to arcTo(), which checks the radii itself and falls back to a
 * straight line.
 */
#include "CairoPathData.h"

#include "CairoShapeStyle.h"

#include <algorithm>
#include <cmath>

namespace pictavo::render {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

bool CairoPathData::coordinate(const RVNGPropertyList& list, const char* key, double& value) {
    const RVNGProperty* p = list[key];
    if (!p)
        return false;
    // value is overwritten even when the result is not finite, so callers must not use it after
    // false.
    value = CairoShapeStyle::points(*p);
    return std::isfinite(value);
}

namespace {

// SVG's elliptical arc from the current point (x0, y0), by its centre form.
void arcTo(cairo_t* cr, double x0, double y0, double rx, double ry, double degrees, bool large, bool sweep,
           double x, double y) {
    // Coinciding ends determine no ellipse, so nothing is drawn.
    if (x0 == x && y0 == y)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (!(rx > 0 && ry > 0) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(degrees)) {
        cairo_line_to(cr, x, y);
        return;
    }
    // Half the chord, turned into the ellipse's own axes with the chord's midpoint as origin.
    const double phi = degrees * M_PI / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse is too small to reach both ends, so both radii grow by the same factor:
    // radii of 5 over a chord of 20 give lambda 4 and become 10.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Radii tiny against the chord blow up to nothing cairo can scale by.
    if (!std::isfinite(rx) || !std::isfinite(ry)) {
        cairo_line_to(cr, x, y);
        return;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push num just below zero when the radii barely reach; without the clamp the
    // root would be NaN.
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit, and the sign picks one. From (0,0) to (6,0) with radius 5, sweep without
    // large gives (3,4); both flags set give (3,-4).
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (x0 + x) / 2, cy = s * cx1 + c * cy1 + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry, vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const double start = angle(1, 0, ux, uy);
    double delta = angle(ux, uy, vx, vy);
    // atan2 returns the shorter turn, so a full turn is added or taken off when its direction
    // disagrees with sweep: in the example with both flags, -73.7 degrees becomes 286.3.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;
    // The arc is a unit circle under a stretched matrix. cairo_restore keeps the path but drops
    // the matrix, so later points are not distorted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, phi);
    cairo_scale(cr, rx, ry);
    if (sweep)
        cairo_arc(cr, 0, 0, 1, start, start + delta);
    else
        cairo_arc_negative(cr, 0, 0, 1, start, start + delta);
    cairo_restore(cr);
    // Land exactly on the end point, whatever the rounding.
    cairo_line_to(cr, x, y);
}

} // namespace

void CairoPathData::append(cairo_t* cr, const RVNGPropertyListVector& path) {
    double cx = 0, cy = 0;         // current point
    double startX = 0, startY = 0; // of the subpath
    double lastX = 0, lastY = 0;   // the last control point, for S and T
    char lastAction = 0;
    for (unsigned long i = 0; i < path.count(); ++i) {
        const RVNGPropertyList& entry = path[i];
        const RVNGProperty* actionProp = entry["librevenge:path-action"];
        if (!actionProp || actionProp->getStr().size() != 1)
            continue;
        const char action = actionProp->getStr().cstr()[0];
        double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool hasPoint = coordinate(entry, "svg:x", x) && coordinate(entry, "svg:y", y);
        // Each flag includes the one before it, so a control point counts only when the end point
        // is usable too.
        const bool hasControl1 =
            hasPoint && coordinate(entry, "svg:x1", x1) && coordinate(entry, "svg:y1", y1);
        const bool hasControl2 =
            hasControl1 && coordinate(entry, "svg:x2", x2) && coordinate(entry, "svg:y2", y2);
        char done = 0;
        // x is read again because hasPoint also demands y, which H does not need.
        if (action == 'H' && coordinate(entry, "svg:x", x)) {
            cairo_line_to(cr, cx = x, cy);
            done = action;
        } else if (action == 'V' && coordinate(entry, "svg:y", y)) {
            cairo_line_to(cr, cx, cy = y);
            done = action;
        } else if (hasPoint && action == 'M') {
            cairo_move_to(cr, cx = startX = x, cy = startY = y);
            done = action;
        } else if (hasPoint && action == 'L') {
            cairo_line_to(cr, cx = x, cy = y);
            done = action;
        } else if (hasPoint && action == 'T') {
            const bool follows = lastAction == 'Q' || lastAction == 'T';
            // The last control point mirrored through the current point: (5,5) about (10,0) gives
            // (15,-5). Without a preceding Q or T it is the current point itself.
            const double qx = follows ? 2 * cx - lastX : cx, qy = follows ? 2 * cy - lastY : cy;
            // Cairo has only cubics, so each control point lies two thirds of the way from an end
            // to the quadratic one: ends 0 and 30 with control 15 give 10 and 20.
            cairo_curve_to(cr, cx + 2 * (qx - cx) / 3, cy + 2 * (qy - cy) / 3, x + 2 * (qx - x) / 3,
                           y + 2 * (qy - y) / 3, x, y);
            lastX = qx, lastY = qy, cx = x, cy = y;
            done = action;
        } else if (hasControl1 && action == 'Q') {
            cairo_curve_to(cr, cx + 2 * (x1 - cx) / 3, cy + 2 * (y1 - cy) / 3, x + 2 * (x1 - x) / 3,
                           y + 2 * (y1 - y) / 3, x, y);
            lastX = x1, lastY = y1, cx = x, cy = y;
            done = action;
        } else if (hasControl1 && action == 'S') {
            const bool follows = lastAction == 'C' || lastAction == 'S';
            // For S, x1 and y1 hold the second control point; the first is the mirrored one.
            cairo_curve_to(cr, follows ? 2 * cx - lastX : cx, follows ? 2 * cy - lastY : cy, x1, y1, x, y);
            lastX = x1, lastY = y1, cx = x, cy = y;
            done = action;
        } else if (hasControl2 && action == 'C') {
            cairo_curve_to(cr, x1, y1, x2, y2, x, y);
            lastX = x2, lastY = y2, cx = x, cy = y;
            done = action;
        } else if (hasPoint && action == 'A' && entry["svg:rx"] && entry["svg:ry"]) {
            // Without these properties the arc is unrotated, large and swept.
            const RVNGProperty* rotate = entry["librevenge:rotate"];
            const RVNGProperty* largeArc = entry["librevenge:large-arc"];
            const RVNGProperty* sweep = entry["librevenge:sweep"];
            arcTo(cr, cx, cy, CairoShapeStyle::points(*entry["svg:rx"]),
                  CairoShapeStyle::points(*entry["svg:ry"]), rotate ? rotate->getDouble() : 0.0,
                  largeArc ? largeArc->getInt() != 0 : true, sweep ? sweep->getInt() != 0 : true, x, y);
            cx = x, cy = y;
            done = action;
        } else if (action == 'Z') {
            cairo_close_path(cr);
            // Closing moves the current point back to the subpath's start, where an entry not
            // preceded by M continues.
            cx = startX, cy = startY;
            done = action;
        }
        // A dropped entry leaves lastAction alone, so a following S or T still mirrors the last
        // curve drawn.
        if (done)
            lastAction = done;
    }
}

} // namespace pictavo::render
