/*
 * Works out the SVG path that a text follows, where along it the text starts and how far it is
 * shifted sideways. readCurve turns the property list into subpaths of cubics in points, and gives
 * up on the whole curve when a coordinate it needs is missing or implausible. measure then
 * supplies the length and the turning direction, from which textPathLayout derives the start as a
 * fraction of the curve. A mirrored text reverses the curve before it is written out, so the
 * fraction is flipped with it. Since everything is a cubic by then, measuring and reversing need
 * only one case.
 */
#include "svg/TextPath.h"

#include "svg/CoordinateBound.h"
#include "svg/SVGFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DrawingSVG {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

// More segments than any curve a text follows; a longer one is not laid out.
constexpr unsigned long kMostSegments = 20000;
constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x = 0;
    double y = 0;
};

// Every piece of the curve as a cubic (a line has its ends as controls), in points.
struct Cubic {
    Point from, c1, c2, to;
};

struct Subpath {
    std::vector<Cubic> pieces;
    bool closed = false;
};

// Both values must be present and plausible. On failure p may already hold the rejected values, so
// callers must not use it.
bool coordinate(const RVNGPropertyList& entry, const char* xKey, const char* yKey, Point& p) {
    const RVNGProperty* x = entry[xKey];
    const RVNGProperty* y = entry[yKey];
    if (!x || !y)
        return false;
    p = {72.0 * toInches(*x), 72.0 * toInches(*y)};
    return isPlausibleCoordinate(p.x) && isPlausibleCoordinate(p.y);
}

Cubic line(Point a, Point b) {
    // appendSubpath recognises exactly this form, controls equal to the ends, and writes it as L.
    return {a, a, b, b};
}

// An SVG arc from a to b as cubics of at most a quarter turn each (the centre parametrisation that
// SVG's implementation notes give).
bool appendArc(std::vector<Cubic>& out, Point a, Point b, double rx, double ry, double degrees, bool largeArc,
               bool sweep) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A zero radius leaves a straight line. Equal ends give a piece of no length, so the arc still
    // adds exactly one piece.
    if (!(rx > 0) || !(ry > 0) || (a.x == b.x && a.y == b.y)) {
        out.push_back(line(a, b));
        return true;
    }
    const double phi = degrees * kPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes as (x1, y1). There the ellipse is upright
    // and its centre can be solved for directly.
    const double dx = (a.x - b.x) / 2;
    const double dy = (a.y - b.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse is too small to reach both ends, and is enlarged until it just does. For
    // ends 10 apart and radii of 2.5, lambda is 25 / 6.25 = 4 and the radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After such an enlargement num is zero in theory but may round to just below it, which would
    // make the square root NaN.
    double factor = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses pass through both ends. The sign picks the centre that fits the two flags.
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (a.x + b.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (a.y + b.y) / 2;
    const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta1;
    // atan2 leaves the turn's direction open, so a full turn is added or taken off until it agrees
    // with sweep: -90 degrees with sweep set becomes 270.
    if (sweep && delta < 0)
        delta += 2 * kPi;
    else if (!sweep && delta > 0)
        delta -= 2 * kPi;
    // Must come before the step count, as converting a NaN or infinite value to int is undefined.
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;
    // The small subtraction keeps rounding from adding a piece: a half turn gives 2 steps, not 3.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
    const double step = delta / steps;
    // Control distance as a share of the tangent, about 0.5523 for a quarter turn. It is negative
    // when the arc runs backwards, which points the controls along the direction of travel.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t) {
        return Point{cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                     cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi};
    };
    auto tangent = [&](double t) {
        return Point{-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                     -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi};
    };
    Point from = a;
    for (int i = 0; i < steps; ++i) {
        const double t0 = theta1 + i * step;
        const double t1 = t0 + step;
        const Point d0 = tangent(t0);
        const Point d1 = tangent(t1);
        // The last piece ends on b itself, not on a computed point, so the next piece joins
        // without a gap and the exact comparison at a Z still works.
        const Point to = i + 1 == steps ? b : at(t1);
        out.push_back({from, {from.x + k * d0.x, from.y + k * d0.y}, {to.x - k * d1.x, to.y - k * d1.y}, to});
        from = to;
    }
    return true;
}

// The curve's subpaths, or nothing when any of it cannot be trusted.
std::optional<std::vector<Subpath>> readCurve(const RVNGPropertyListVector& d) {
    if (d.count() > kMostSegments)
        return std::nullopt;
    std::vector<Subpath> subpaths;
    Point current;
    Point start;
    bool started = false;
    for (unsigned long i = 0; i < d.count(); ++i) {
        const RVNGPropertyList& entry = d[i];
        const RVNGProperty* actionProp = entry["librevenge:path-action"];
        // An entry without a one-letter action is passed over and does not reject the curve.
        if (!actionProp || actionProp->getStr().size() != 1)
            continue;
        const char action = actionProp->getStr().cstr()[0];
        if (action == 'Z') {
            if (started && !subpaths.empty()) {
                // The closing line is added only when the curve is not back at its start yet,
                // which avoids a piece of no length.
                if (current.x != start.x || current.y != start.y)
                    subpaths.back().pieces.push_back(line(current, start));
                subpaths.back().closed = true;
                current = start;
            }
            continue;
        }
        Point p;
        // These carry one coordinate only; the other stays that of the current point.
        if (action == 'H' || action == 'V') {
            const RVNGProperty* v = entry[action == 'H' ? "svg:x" : "svg:y"];
            if (!v)
                return std::nullopt;
            p = current;
            (action == 'H' ? p.x : p.y) = 72.0 * toInches(*v);
            if (!isPlausibleCoordinate(p.x) || !isPlausibleCoordinate(p.y))
                return std::nullopt;
        } else if (!coordinate(entry, "svg:x", "svg:y", p)) {
            return std::nullopt;
        }
        // When the curve does not begin with M, the first entry's end point serves as the start.
        if (action == 'M' || !started) {
            subpaths.push_back({});
            start = p;
            current = p;
            started = true;
            if (action == 'M')
                continue;
        }
        std::vector<Cubic>& pieces = subpaths.back().pieces;
        if (action == 'L' || action == 'H' || action == 'V' || action == 'T') {
            pieces.push_back(line(current, p));
        } else if (action == 'C') {
            Point c1, c2;
            if (!coordinate(entry, "svg:x1", "svg:y1", c1) || !coordinate(entry, "svg:x2", "svg:y2", c2))
                return std::nullopt;
            pieces.push_back({current, c1, c2, p});
        } else if (action == 'Q' || action == 'S') {
            Point c;
            if (!coordinate(entry, "svg:x1", "svg:y1", c))
                return std::nullopt;
            // A quadratic equals the cubic whose controls lie two thirds of the way from each end
            // to its one control. From 0 to 6 with control 3, they are at 2 and 4.
            pieces.push_back(
                {current,
                 {current.x + 2.0 / 3 * (c.x - current.x), current.y + 2.0 / 3 * (c.y - current.y)},
                 {p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)},
                 p});
        } else if (action == 'A') {
            const RVNGProperty* rx = entry["svg:rx"];
            const RVNGProperty* ry = entry["svg:ry"];
            if (!rx || !ry)
                return std::nullopt;
            // Without these properties the arc is unrotated, large and swept in the positive
            // direction.
            const RVNGProperty* rotate = entry["librevenge:rotate"];
            const RVNGProperty* largeArc = entry["librevenge:large-arc"];
            const RVNGProperty* sweep = entry["librevenge:sweep"];
            const double rxPt = 72.0 * toInches(*rx);
            const double ryPt = 72.0 * toInches(*ry);
            if (!isPlausibleCoordinate(rxPt) || !isPlausibleCoordinate(ryPt))
                return std::nullopt;
            if (!appendArc(pieces, current, p, rxPt, ryPt, rotate ? rotate->getDouble() : 0.0,
                           largeArc ? largeArc->getInt() != 0 : true, sweep ? sweep->getInt() != 0 : true))
                return std::nullopt;
        } else {
            // An unknown action leaves the current point alone, so the next piece starts where the
            // last known one ended.
            continue;
        }
        current = p;
    }
    // An M that nothing follows leaves an empty subpath. Removing it here is what lets
    // appendSubpath call front() unchecked.
    subpaths.erase(
        std::remove_if(subpaths.begin(), subpaths.end(), [](const Subpath& s) { return s.pieces.empty(); }),
        subpaths.end());
    if (subpaths.empty())
        return std::nullopt;
    return subpaths;
}

Point pointAt(const Cubic& c, double t) {
    const double u = 1 - t;
    return {u * u * u * c.from.x + 3 * u * u * t * c.c1.x + 3 * u * t * t * c.c2.x + t * t * t * c.to.x,
            u * u * u * c.from.y + 3 * u * u * t * c.c1.y + 3 * u * t * t * c.c2.y + t * t * t * c.to.y};
}

// Length and twice the signed area (positive when the curve turns clockwise on the page) of a
// flattening of the curve.
void measure(const std::vector<Subpath>& subpaths, double& length, double& area) {
    length = 0;
    area = 0;
    // Each cubic is measured as 32 chords, so a curved piece comes out very slightly short.
    constexpr int kSteps = 32;
    for (const Subpath& s : subpaths) {
        for (const Cubic& c : s.pieces) {
            Point previous = c.from;
            for (int i = 1; i <= kSteps; ++i) {
                const Point p = pointAt(c, double(i) / kSteps);
                length += std::hypot(p.x - previous.x, p.y - previous.y);
                // One term of the shoelace sum. With y running down, the unit square (0,0), (1,0),
                // (1,1), (0,1) turns clockwise and sums to 2. The sum is an area only if the curve
                // is closed, and it is used only then.
                area += previous.x * p.y - p.x * previous.y;
                previous = p;
            }
        }
    }
}

// Subpaths, pieces and the points within each piece must all be turned round; leaving out one
// level would break the joins between pieces.
void reverse(std::vector<Subpath>& subpaths) {
    std::reverse(subpaths.begin(), subpaths.end());
    for (Subpath& s : subpaths) {
        std::reverse(s.pieces.begin(), s.pieces.end());
        for (Cubic& c : s.pieces)
            c = {c.to, c.c2, c.c1, c.from};
    }
}

void appendPoint(std::string& out, Point p) {
    appendNumber(out, p.x);
    out += ',';
    appendNumber(out, p.y);
}

// moveTo: whether the subpath starts with its own M, rather than going on from where the last one ended.
void appendSubpath(std::string& out, const Subpath& s, bool moveTo = true) {
    if (moveTo) {
        out += 'M';
        appendPoint(out, s.pieces.front().from);
    }
    for (const Cubic& c : s.pieces) {
        out += ' ';
        if (c.c1.x == c.from.x && c.c1.y == c.from.y && c.c2.x == c.to.x && c.c2.y == c.to.y) {
            out += 'L';
        } else {
            out += 'C';
            appendPoint(out, c.c1);
            out += ' ';
            appendPoint(out, c.c2);
            out += ' ';
        }
        appendPoint(out, c.to);
    }
}

// A missing or implausible value counts as 0, so a bad offset or distance does not cost the text
// its path.
double number(const RVNGPropertyList& list, const char* key) {
    const RVNGProperty* p = list[key];
    if (!p)
        return 0;
    const double value = 72.0 * toInches(*p);
    return isPlausibleCoordinate(value) ? value : 0;
}

} // namespace

std::optional<TextPathLayout> textPathLayout(const RVNGPropertyList& textObject) {
    const RVNGPropertyListVector* d = textObject.child("pictavo:text-path");
    if (!d)
        return std::nullopt;
    std::optional<std::vector<Subpath>> subpaths = readCurve(*d);
    if (!subpaths)
        return std::nullopt;
    double length = 0;
    double area = 0;
    measure(*subpaths, length, area);
    // A curve whose points all coincide has no direction to follow, and its length would be a
    // divisor below.
    if (!(length > 0) || !isPlausibleCoordinate(length))
        return std::nullopt;

    const double offset = number(textObject, "pictavo:text-path-offset");
    const double distance = number(textObject, "pictavo:text-path-distance");
    const RVNGProperty* mirroredProp = textObject["pictavo:text-path-mirrored"];
    const bool mirrored = mirroredProp && mirroredProp->getInt() != 0;
    const bool loop = subpaths->size() == 1 && subpaths->front().closed;

    // The offset is measured along the curve moved out by the distance. Moved to a closed curve's
    // outside (its left when it turns clockwise), the curve grows by a full turn's worth of the distance.
    double movedLength = length;
    // A clockwise circle of radius 10 is 62.83 long; moved out by 2 it gets 12.57 longer, which is
    // the 75.40 of a circle of radius 12.
    if (loop)
        movedLength += (area > 0 ? 2 * kPi : -2 * kPi) * distance;
    // Moving inwards by more than the curve has room for would leave nothing to divide by, so the
    // unmoved length is used.
    if (!(movedLength > 0))
        movedLength = length;
    double fraction = offset / movedLength;
    // On a loop the offset wraps: 1.25 becomes 0.25 and -0.25 becomes 0.75. On an open curve the
    // clamp below stops it at the ends.
    if (loop)
        fraction -= std::floor(fraction);
    fraction = std::clamp(fraction, 0.0, 1.0);

    // The same spot is counted from the other end once the curve runs backwards: 0.2 becomes 0.8.
    if (mirrored) {
        reverse(*subpaths);
        fraction = 1 - fraction;
    }

    TextPathLayout layout;
    for (const Subpath& s : *subpaths) {
        if (!layout.pathData.empty())
            layout.pathData += ' ';
        appendSubpath(layout.pathData, s);
    }
    if (loop) {
        // Twice round, so that text centred near the start still has room on both sides of it: the
        // middle of the text goes to whichever round leaves at least a quarter of the way either side.
        appendSubpath(layout.pathData, subpaths->front(), false);
        // Percentages refer to both rounds together. A fraction of 0.2 gives 60, in the second
        // round, and 0.7 gives 35, in the first, so the result stays between 25 and 75.
        layout.startPercent = fraction < 0.5 ? 50.0 * (1 + fraction) : 50.0 * fraction;
    } else {
        layout.startPercent = 100.0 * fraction;
    }
    // SVG's dy runs to the right of the path; the distance is to the curve's left, which is the right of
    // the reversed one.
    layout.shift = mirrored ? distance : -distance;
    return layout;
}

} // namespace DrawingSVG
