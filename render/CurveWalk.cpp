/*
 * Turns SVG path data into a chain of straight segments on which a point and its direction can be
 * found by distance. fromPathData() has buildPath() read the data through PathReader into a cairo
 * path, lets cairo flatten the curves, and passes each line to append(). append() keeps the
 * running length, so segments lie in ascending order of their start, which at() needs for its
 * binary search. moved() derives a parallel walk from a finished one and leaves the original
 * unchanged. Data that cannot be read, or that has no length, gives no walk at all.
 */
#include "render/CurveWalk.h"

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace pictavo::render {

namespace {

// More pieces than any curve the page writer sets text along (it writes at most a few tens of
// thousands), and more flattened segments than any such curve needs.
constexpr std::size_t kMostPieces = 50000;
constexpr std::size_t kMostSegments = 500000;
// How far the flattened curve may stray from the true one, in user units.
constexpr double kTolerance = 0.01;
// Limits each number as it is written. Relative pieces add up, so a current point may lie further
// out.
constexpr double kMostCoordinate = 1e7;
constexpr double kPi = 3.14159265358979323846;

// Splits path data into command letters and numbers. It holds only a view, so the text must
// outlive it.
class PathReader {
  public:
    explicit PathReader(std::string_view d) : m_d(d) {}

    bool atEnd() {
        skipSeparators();
        return m_pos >= m_d.size();
    }
    bool nextIsCommand() {
        skipSeparators();
        return m_pos < m_d.size() && std::isalpha(static_cast<unsigned char>(m_d[m_pos]));
    }
    // Does no bounds check: call it only after nextIsCommand() has returned true, which has also
    // skipped the separators.
    char command() { return m_d[m_pos++]; }
    bool number(double& value) {
        skipSeparators();
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        if (m_pos < m_d.size() && m_d[m_pos] == '+')
            ++m_pos;
        const char* begin = m_d.data() + m_pos;
        const char* end = m_d.data() + m_d.size();
        // Parsing stops at the first character that cannot continue the number, so "10-5" gives 10
        // and then -5 without a separator.
        const auto [next, ec] = std::from_chars(begin, end, value);
        // std::from_chars also accepts "inf" and "nan", which the finite check refuses.
        if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > kMostCoordinate)
            return false;
        m_pos += static_cast<std::size_t>(next - begin);
        return true;
    }

  private:
    void skipSeparators() {
        while (m_pos < m_d.size() && (m_d[m_pos] == ' ' || m_d[m_pos] == ',' || m_d[m_pos] == '\n' ||
                                      m_d[m_pos] == '\t' || m_d[m_pos] == '\r'))
            ++m_pos;
    }
    std::string_view m_d;
    std::size_t m_pos = 0;
};

// Lets the early returns of fromPathData() release the context.
struct CairoFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Builds the path in cr; false when the data holds what this does not read.
bool buildPath(cairo_t* cr, std::string_view d) {
    PathReader reader(d);
    char command = 0;
    double x = 0, y = 0;           // the current point
    double startX = 0, startY = 0; // the subpath's start
    std::size_t pieces = 0;
    while (!reader.atEnd()) {
        // Numbers without a letter repeat the previous command, so "L1 1 2 2" draws two lines.
        // That has no meaning at the start of the data or after a close, so both are refused.
        if (reader.nextIsCommand())
            command = reader.command();
        else if (command == 0 || command == 'Z' || command == 'z')
            return false;
        if (++pieces > kMostPieces)
            return false;
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // Taken once before the piece changes x and y, so all points of a relative curve count
        // from the point where the curve begins.
        const double ox = relative ? x : 0;
        const double oy = relative ? y : 0;
        double v[6];
        auto read = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!reader.number(v[i]))
                    return false;
            return true;
        };
        switch (command) {
        case 'M':
        case 'm':
            if (!read(2))
                return false;
            x = ox + v[0];
            y = oy + v[1];
            startX = x;
            startY = y;
            cairo_move_to(cr, x, y);
            // Further pairs after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        case 'L':
        case 'l':
            if (!read(2))
                return false;
            x = ox + v[0];
            y = oy + v[1];
            cairo_line_to(cr, x, y);
            break;
        case 'H':
        case 'h':
            if (!read(1))
                return false;
            x = ox + v[0];
            cairo_line_to(cr, x, y);
            break;
        case 'V':
        case 'v':
            if (!read(1))
                return false;
            y = oy + v[0];
            cairo_line_to(cr, x, y);
            break;
        case 'C':
        case 'c':
            if (!read(6))
                return false;
            cairo_curve_to(cr, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            x = ox + v[4];
            y = oy + v[5];
            break;
        case 'Q':
        case 'q': {
            if (!read(4))
                return false;
            const double cx = ox + v[0], cy = oy + v[1];
            const double ex = ox + v[2], ey = oy + v[3];
            // cairo has only cubic curves, so the quadratic is raised to one: each control point
            // lies two thirds of the way from an end to the quadratic's control point. From (0, 0)
            // by (3, 3) to (6, 0) gives (2, 2) and (4, 2).
            cairo_curve_to(cr, x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), ex + 2.0 / 3 * (cx - ex),
                           ey + 2.0 / 3 * (cy - ey), ex, ey);
            x = ex;
            y = ey;
            break;
        }
        case 'Z':
        case 'z':
            cairo_close_path(cr);
            // A relative piece after a close counts from the subpath's start.
            x = startX;
            y = startY;
            break;
        // Other letters, arcs and smooth curves among them, refuse the whole path rather than
        // leave a gap in it.
        default:
            return false;
        }
    }
    // cairo's path calls return nothing and the context keeps the first error, so one check at the
    // end covers them all.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<CurveWalk> CurveWalk::fromPathData(std::string_view d) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface));
    // The context holds its own reference to the surface. Nothing is painted, so one pixel is
    // enough.
    cairo_surface_destroy(surface);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    // Must come before the flattening, which takes the context's tolerance at that moment.
    cairo_set_tolerance(cr.get(), kTolerance);
    if (!buildPath(cr.get(), d))
        return std::nullopt;
    cairo_path_t* flat = cairo_copy_path_flat(cr.get());
    if (!flat)
        return std::nullopt;
    CurveWalk walk;
    // On failure cairo returns a path that carries an error status. The flag is used instead of a
    // return so that the path is still destroyed below.
    bool ok = flat->status == CAIRO_STATUS_SUCCESS;
    double x = 0, y = 0, startX = 0, startY = 0;
    bool started = false;
    bool joined = false;
    auto lineTo = [&](double nx, double ny) {
        // A step of no length adds no segment and leaves joined as it was, so repeated points do
        // not break a subpath in two.
        if (std::hypot(nx - x, ny - y) > 0) {
            walk.append(x, y, nx, ny, joined);
            joined = true;
        }
        x = nx;
        y = ny;
    };
    // The length counts the header and its points: 2 for a move or a line, 1 for a close. A length
    // below 1 would keep the loop from advancing, so it is refused.
    for (int i = 0; ok && i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& header = flat->data[i];
        if (header.header.length < 1 || walk.m_segments.size() >= kMostSegments) {
            ok = false;
            break;
        }
        switch (header.header.type) {
        case CAIRO_PATH_MOVE_TO:
            x = startX = flat->data[i + 1].point.x;
            y = startY = flat->data[i + 1].point.y;
            started = true;
            joined = false;
            break;
        case CAIRO_PATH_LINE_TO:
            if (started)
                lineTo(flat->data[i + 1].point.x, flat->data[i + 1].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            if (started)
                lineTo(startX, startY);
            break;
        default: // no curves are left in a flattened path
            break;
        }
    }
    cairo_path_destroy(flat);
    if (!ok || !(walk.m_length > 0) || !std::isfinite(walk.m_length))
        return std::nullopt;
    return walk;
}

void CurveWalk::append(double x0, double y0, double x1, double y1, bool joined) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Segments without length are kept out because at() and moved() divide by the length.
    if (!(length > 0) || !std::isfinite(length))
        return;
    // The length so far becomes the segment's start: lengths 3 and 4 give starts 0 and 3 and a
    // total of 7. A gap between subpaths adds nothing.
    m_segments.push_back({x0, y0, x1, y1, m_length, length, joined});
    m_length += length;
}

// Shifts each segment along its normal (-dy, dx): with distance 2, a line from (0, 0) to (10, 0)
// moves to y = 2. Corners change the lengths, so a distance along the original does not mark the
// same spot on the result.
std::optional<CurveWalk> CurveWalk::moved(double distance) const {
    if (!std::isfinite(distance) || std::fabs(distance) > kMostCoordinate)
        return std::nullopt;
    auto normal = [](const Segment& s) {
        return std::pair{-(s.y1 - s.y0) / s.length, (s.x1 - s.x0) / s.length};
    };
    // The offset of the point where a meets b: along the mitre of their normals, or along a's normal
    // where they turn too sharply for a mitre.
    auto join = [distance, &normal](const Segment& a, const Segment& b) {
        const auto [ax, ay] = normal(a);
        const auto [bx, by] = normal(b);
        // This is 1 plus the cosine of the turn. Dividing the summed normals by it keeps both
        // shifted lines at the full distance: a right angle gives 1, and normals (0, 1) and (-1,
        // 0) at distance 2 give the offset (-2, 2). Below 0.5, a turn of more than 120 degrees,
        // the mitre would exceed twice the distance.
        const double dot = 1 + ax * bx + ay * by;
        if (dot < 0.5)
            return std::pair{distance * ax, distance * ay};
        return std::pair{distance * (ax + bx) / dot, distance * (ay + by) / dot};
    };
    CurveWalk out;
    for (std::size_t i = 0; i < m_segments.size();) {
        // One run of joined segments: a subpath, closed when it ends where it began.
        std::size_t end = i + 1;
        while (end < m_segments.size() && m_segments[end].joined)
            ++end;
        const Segment& first = m_segments[i];
        const Segment& last = m_segments[end - 1];
        const bool closed = first.x0 == last.x1 && first.y0 == last.y1 && end - i > 1;
        // A closed run starts at the offset of its closing corner, so its ends meet again. For an
        // open run, joining a segment with itself gives its plain normal.
        auto [sx, sy] = closed ? join(last, first) : join(first, first);
        double px = first.x0 + sx, py = first.y0 + sy;
        for (std::size_t k = i; k < end; ++k) {
            const Segment& s = m_segments[k];
            const Segment& next = k + 1 < end ? m_segments[k + 1] : (closed ? first : s);
            const auto [ox, oy] = join(s, next);
            const double qx = s.x1 + ox, qy = s.y1 + oy;
            // Only the first segment of a run is unjoined, so the result keeps the same division
            // into subpaths.
            out.append(px, py, qx, qy, k > i);
            px = qx;
            py = qy;
        }
        i = end;
    }
    if (!(out.m_length > 0) || !std::isfinite(out.m_length))
        return std::nullopt;
    return out;
}

std::optional<CurveWalk::Place> CurveWalk::at(double distance) const {
    // Written as a negation so that a distance that is not a number is refused too. Both ends of
    // the walk are allowed.
    if (m_segments.empty() || !(distance >= 0) || distance > m_length)
        return std::nullopt;
    // The last segment that begins at or before the distance.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), distance,
                               [](double d, const Segment& s) { return d < s.start; });
    // With starts 0 and 3, distance 3 picks the second segment, so a corner takes the direction of
    // the segment that leaves it.
    const Segment& s = *(it == m_segments.begin() ? it : it - 1);
    // The clamp keeps rounding in the summed lengths from placing the point beyond the segment.
    const double t = std::clamp((distance - s.start) / s.length, 0.0, 1.0);
    Place place;
    place.x = s.x0 + t * (s.x1 - s.x0);
    place.y = s.y0 + t * (s.y1 - s.y0);
    place.degrees = std::atan2(s.y1 - s.y0, s.x1 - s.x0) * 180.0 / kPi;
    return place;
}

} // namespace pictavo::render
