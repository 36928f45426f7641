// A curve walked by its length, for text set along it: the path data of an SVG path flattened with
// cairo, and the point and direction at any distance from its start.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pictavo::render {

class CurveWalk {
  public:
    struct Place {
        double x = 0;
        double y = 0;
        double degrees = 0; // the direction the curve runs there, clockwise from the x axis
    };

    // The curve of path data in absolute or relative moves, lines and cubic or quadratic curves (what
    // the page writer writes for a text's curve), or nothing when it holds anything else, a number that
    // does not read, more than a bounded number of pieces, or no length at all.
    static std::optional<CurveWalk> fromPathData(std::string_view d);

    double length() const { return m_length; }
    // Where the curve is at distance along it, or nothing off either end. A jump to a new subpath
    // counts no length, as in an SVG textPath.
    std::optional<Place> at(double distance) const;

    // The curve moved out by distance to the right of the way it runs (to the left when negative), as
    // text stood off its curve is set: along the moved curve, so that letters set inside a ring are not
    // crowded nor those outside it spread. Corners are met as mitres; nothing when the moved curve has no
    // length.
    std::optional<CurveWalk> moved(double distance) const;

  private:
    struct Segment {
        double x0, y0, x1, y1;
        double start; // distance along the curve where it begins
        double length;
        bool joined; // it goes on from where the one before ends
    };
    void append(double x0, double y0, double x1, double y1, bool joined);
    std::vector<Segment> m_segments;
    double m_length = 0;
};

} // namespace pictavo::render
