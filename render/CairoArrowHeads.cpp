/*
 * Finds where a cairo path starts and ends and which way it runs there, then lays a fixed
 * four-cornered arrow on those points. place walks the path once and returns finished corner
 * coordinates in the path's own units; paint only fills them, so heads can be computed and
 * measured long before they are drawn under some other transformation.
 */
#include "CairoArrowHeads.h"

#include "CairoShapeStyle.h"

#include <cmath>
#include <optional>

namespace pictavo::render {

namespace {

struct Point {
    double x = 0, y = 0;
};

// Where a path starts or ends and the direction it has there.
struct Vertex {
    Point at;
    double angle = 0; // radians
};

// Coinciding points have no direction; atan2 would give 0 for them and turn the head to the right,
// so the caller's fallback is used.
double angleOf(const Point& from, const Point& to, double fallback) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    return dx == 0 && dy == 0 ? fallback : std::atan2(dy, dx);
}

// The first vertex with the direction the path leaves it in, and the last with the direction the path
// arrives in.
bool ends(const cairo_path_t& path, Vertex& first, Vertex& last) {
    // False when the path has no move or no line or curve, such as a lone point. With several
    // subpaths, first comes from the first one and last from the last segment.
    bool haveFirst = false, firstDirection = false, haveLast = false;
    Point current, subpathStart;
    // header.length counts the header and its points, 2 for a line and 4 for a curve, so the
    // points are d[1] onwards.
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
        const cairo_path_data_t* d = &path.data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            current = subpathStart = {d[1].point.x, d[1].point.y};
            if (!haveFirst) {
                first.at = current;
                haveFirst = true;
            }
            break;
        case CAIRO_PATH_LINE_TO: {
            const Point to{d[1].point.x, d[1].point.y};
            if (haveFirst && !firstDirection && (to.x != current.x || to.y != current.y)) {
                first.angle = angleOf(current, to, 0);
                firstDirection = true;
            }
            last = {to, angleOf(current, to, last.angle)};
            haveLast = true;
            current = to;
            break;
        }
        case CAIRO_PATH_CURVE_TO: {
            const Point c1{d[1].point.x, d[1].point.y}, c2{d[2].point.x, d[2].point.y},
                to{d[3].point.x, d[3].point.y};
            if (haveFirst && !firstDirection) {
                // The tangent runs towards the first control point that differs from the start:
                // c1, then c2, then the end point.
                first.angle = angleOf(current, c1, angleOf(current, c2, angleOf(current, to, 0)));
                firstDirection = true;
            }
            last = {to, angleOf(c2, to, angleOf(c1, to, angleOf(current, to, last.angle)))};
            haveLast = true;
            current = to;
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            // Closing returns to the subpath's start, so the end head sits there, turned along the
            // closing line, or along the previous segment when that line has no length.
            last = {subpathStart, angleOf(current, subpathStart, last.angle)};
            current = subpathStart;
            break;
        }
    }
    return haveFirst && haveLast;
}

// The writer's marker: viewBox 0 0 10 10 in an 8 by 6 viewport, which shows it at 0.6 of the outline's
// width per unit with the reference point on the vertex.
CairoArrowHeads::Head headAt(const Vertex& v, double width, const double (&points)[8], double refX) {
    const double scale = 0.6 * width, c = std::cos(v.angle), s = std::sin(v.angle);
    CairoArrowHeads::Head head{};
    for (int i = 0; i < 8; i += 2) {
        const double x = (points[i] - refX) * scale, y = (points[i + 1] - 5) * scale;
        head[i] = v.at.x + c * x - s * y;
        head[i + 1] = v.at.y + s * x + c * y;
    }
    return head;
}

} // namespace

std::vector<CairoArrowHeads::Head> CairoArrowHeads::place(const cairo_path_t& path,
                                                          const librevenge::RVNGPropertyList& style) {
    const bool start = style["draw:marker-start-path"] != nullptr;
    const bool end = style["draw:marker-end-path"] != nullptr;
    Vertex first, last;
    if ((!start && !end) || path.status != CAIRO_STATUS_SUCCESS || !ends(path, first, last))
        return {};
    // Scaled by the width the shape's style attribute gives, drawn or not.
    const librevenge::RVNGProperty* widthProperty = style["svg:stroke-width"];
    const double width = widthProperty ? CairoShapeStyle::points(*widthProperty) : 1.0;
    // The negated comparison refuses NaN as well as zero and negative widths.
    if (!(width > 0) || !std::isfinite(width))
        return {};
    // The start arrow's tip (0, 5) points back against the path and the end arrow's tip (10, 5)
    // points onwards. The reference points 9 and 1 put the notch on the vertex, so at width 1 the
    // tip reaches 9 * 0.6 = 5.4 beyond it.
    static const double kStart[8] = {10, 0, 0, 5, 10, 10, 9, 5};
    static const double kEnd[8] = {0, 0, 10, 5, 0, 10, 1, 5};
    std::vector<Head> heads;
    if (start)
        heads.push_back(headAt(first, width, kStart, 9));
    if (end)
        heads.push_back(headAt(last, width, kEnd, 1));
    return heads;
}

void CairoArrowHeads::paint(cairo_t* cr, const std::vector<Head>& heads) {
    if (heads.empty())
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    for (const Head& head : heads) {
        cairo_move_to(cr, head[0], head[1]);
        for (int i = 2; i < 8; i += 2)
            cairo_line_to(cr, head[i], head[i + 1]);
        cairo_close_path(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace pictavo::render
