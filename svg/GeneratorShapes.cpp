/*
 * Appends SVG elements for rectangles, ellipses, lines, polygons, paths and images to the page
 * text held in the generator's shared state. A shape method checks the properties it can't do
 * without before it opens a tag, so a shape that is given up leaves no half-written element.
 * Vector shapes then write their geometry, the style attribute and the closing "/>", in that
 * order. Path outlines and clip outlines share one segment writer, which filters out unusable
 * segments. Group effects work in two halves: the clip definition goes straight to the page, while
 * the attributes that refer to it are returned to the caller.
 */
#include "svg/CoordinateBound.h"
#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

namespace DrawingSVG {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

// Appends name="length" followed by the given tail.
void appendLengthAttribute(std::string& out, const char* name, const RVNGProperty& property,
                           const char* tail) {
    // The opening quote is written here but the closing one is not: each tail has to begin with
    // it, followed by whatever spacing the element wants.
    out += name;
    out += "=\"";
    appendLength(out, property);
    out += tail;
}

bool hasPositive(const RVNGPropertyList& list, const char* key) {
    // A missing property, zero, a negative number and NaN all give false, the last because
    // comparisons with NaN fail.
    const RVNGProperty* p = list[key];
    return p && p->getDouble() > 0;
}

} // namespace

void RVNGSVGDrawingGenerator::drawRectangle(const RVNGPropertyList& propList) {
    const RVNGProperty* x = propList["svg:x"];
    const RVNGProperty* y = propList["svg:y"];
    const RVNGProperty* width = propList["svg:width"];
    const RVNGProperty* height = propList["svg:height"];
    // Checked before the tag is opened, since the properties are dereferenced below and a started
    // element could not be taken back from the page.
    if (!x || !y || !width || !height)
        return;
    GeneratorState& s = *m_state;
    s.openTag("rect ");
    appendLengthAttribute(s.page, "x", *x, "\" ");
    appendLengthAttribute(s.page, "y", *y, "\" ");
    appendLengthAttribute(s.page, "width", *width, "\" ");
    appendLengthAttribute(s.page, "height", *height, "\" ");
    // A corner radius in only one direction would round nothing in most
    // viewers and square corners in others; write both or neither.
    if (hasPositive(propList, "svg:rx") && hasPositive(propList, "svg:ry")) {
        appendLengthAttribute(s.page, "rx", *propList["svg:rx"], "\" ");
        appendLengthAttribute(s.page, "ry", *propList["svg:ry"], "\" ");
    }
    writeStyleAttribute();
    s.page += "/>\n";
}

void RVNGSVGDrawingGenerator::drawEllipse(const RVNGPropertyList& propList) {
    const RVNGProperty* cx = propList["svg:cx"];
    const RVNGProperty* cy = propList["svg:cy"];
    const RVNGProperty* rx = propList["svg:rx"];
    const RVNGProperty* ry = propList["svg:ry"];
    if (!cx || !cy || !rx || !ry)
        return;
    GeneratorState& s = *m_state;
    s.openTag("ellipse ");
    appendLengthAttribute(s.page, "cx", *cx, "\" ");
    appendLengthAttribute(s.page, "cy", *cy, "\" ");
    appendLengthAttribute(s.page, "rx", *rx, "\" ");
    appendLengthAttribute(s.page, "ry", *ry, "\" ");
    writeStyleAttribute();
    if (const RVNGProperty* rotate = propList["librevenge:rotate"]) {
        const double angle = rotate->getDouble();
        // Zero and NaN fail both comparisons, so neither writes a transform. Any other angle turns
        // the ellipse about its own centre: 30 becomes a rotate of -30 around cx, cy.
        if (angle < 0 || angle > 0) {
            // librevenge turns counter-clockwise, SVG clockwise.
            s.page += " transform=\" rotate(";
            appendNumber(s.page, -angle);
            s.page += ", ";
            appendLength(s.page, *cx);
            s.page += ", ";
            appendLength(s.page, *cy);
            s.page += ")\" ";
        }
    }
    s.page += "/>\n";
}

void RVNGSVGDrawingGenerator::drawPolygon(const RVNGPropertyList& propList) {
    const librevenge::RVNGPropertyListVector* points = propList.child("svg:points");
    if (points && points->count() > 0)
        writePolyShape(*points, true);
}

void RVNGSVGDrawingGenerator::drawPolyline(const RVNGPropertyList& propList) {
    const librevenge::RVNGPropertyListVector* points = propList.child("svg:points");
    if (points && points->count() > 0)
        writePolyShape(*points, false);
}

void RVNGSVGDrawingGenerator::writePolyShape(const librevenge::RVNGPropertyListVector& points, bool closed) {
    const unsigned long n = points.count();
    // A single point draws nothing. From here on there are at least two, which the two-point case
    // and the n - 1 in the loop rely on.
    if (n < 2)
        return;
    GeneratorState& s = *m_state;
    if (n == 2) {
        const RVNGPropertyList& a = points[0];
        const RVNGPropertyList& b = points[1];
        if (!a["svg:x"] || !a["svg:y"] || !b["svg:x"] || !b["svg:y"])
            return;
        // Two points make a line whether or not the shape was meant to be closed.
        s.openTag("line ");
        appendLengthAttribute(s.page, "x1", *a["svg:x"], "\"  ");
        appendLengthAttribute(s.page, "y1", *a["svg:y"], "\" ");
        appendLengthAttribute(s.page, "x2", *b["svg:x"], "\"  ");
        appendLengthAttribute(s.page, "y2", *b["svg:y"], "\"\n");
        writeStyleAttribute();
        s.page += "/>\n";
        return;
    }
    // The two elements differ only in that a polygon joins its last point back to its first; the
    // list of points is written the same way for both.
    s.openTag(closed ? "polygon " : "polyline ");
    s.page += "points=\"";
    for (unsigned long i = 0; i < n; ++i) {
        const RVNGPropertyList& point = points[i];
        const RVNGProperty* x = point["svg:x"];
        const RVNGProperty* y = point["svg:y"];
        if (!x || !y)
            continue;
        appendLength(s.page, *x);
        s.page += ' ';
        appendLength(s.page, *y);
        if (i < n - 1)
            s.page += ", ";
    }
    s.page += "\"\n";
    writeStyleAttribute();
    s.page += "/>\n";
}

namespace {

// Pairs a coordinate with the name it is reported under. The property is borrowed from the path
// entry and must not be null, because untrusted() dereferences it unchecked.
struct Coordinate {
    const char* key;
    const RVNGProperty* property;
};

// Why one of the coordinates cannot be written, or nothing when all of them can.
std::optional<std::string> untrusted(std::initializer_list<Coordinate> coordinates) {
    for (const Coordinate& c : coordinates) {
        // The bound is in points and lengths are read in inches, hence the factor 72: 10000 inches
        // is 720000 pt and passes, 20000 inches is 1440000 pt and is refused.
        const double points = 72.0 * toInches(*c.property);
        if (isPlausibleCoordinate(points))
            continue;
        std::string why = std::string(c.key) + " is ";
        if (std::isfinite(points))
            why += formatGeneral(points) + " pt, farther than " + formatGeneral(kFarthestCoordinate) +
                   " pt from the origin";
        else
            why += "not a finite number";
        // Stops at the first bad coordinate, so a segment yields one reason even when several of
        // its numbers are out of range.
        return why;
    }
    return std::nullopt;
}

// One "svg:d" entry as path data; absolute actions only, relative ones are dropped. So is a segment with a
// coordinate that is not finite or lies far beyond any page, which the note handler is told of.
void appendPathSegment(std::string& out, const RVNGPropertyList& entry, const GeneratorState& state) {
    const RVNGProperty* actionProp = entry["librevenge:path-action"];
    if (!actionProp)
        return;
    const librevenge::RVNGString actionText = actionProp->getStr();
    // Exactly one character is required, so that the first character read below is the whole
    // action and a longer text is not mistaken for it.
    if (actionText.size() != 1)
        return;
    const char action = actionText.cstr()[0];

    const RVNGProperty* x = entry["svg:x"];
    const RVNGProperty* y = entry["svg:y"];
    const RVNGProperty* x1 = entry["svg:x1"];
    const RVNGProperty* y1 = entry["svg:y1"];
    const RVNGProperty* x2 = entry["svg:x2"];
    const RVNGProperty* y2 = entry["svg:y2"];
    // Each flag includes the one before it: hasControl2 implies hasControl1, which implies
    // hasPoint. A branch that tests one flag may therefore dereference every property that the
    // flag covers.
    const bool hasPoint = x && y;
    const bool hasControl1 = hasPoint && x1 && y1;
    const bool hasControl2 = hasControl1 && x2 && y2;
    auto appendPair = [&out](const RVNGProperty& a, const RVNGProperty& b) {
        appendLength(out, a);
        out += ',';
        appendLength(out, b);
    };
    // Tells whether the segment may be written and, if not, passes the reason to the note handler.
    // Each branch asks before its first append, so a refused segment leaves no stray letter or
    // number in the path data.
    auto trusted = [&](std::initializer_list<Coordinate> coordinates) {
        const std::optional<std::string> why = untrusted(coordinates);
        if (why)
            state.note(std::string("path segment ") + action + " left out: " + *why);
        return !why;
    };

    // H needs only x and V only y, so they are tested before the actions that need a full point.
    // Lower-case letters match no branch, and neither does an action whose properties are
    // incomplete: both are dropped without a note.
    if (x && action == 'H') {
        if (!trusted({{"svg:x", x}}))
            return;
        out += "\nH";
        appendLength(out, *x);
    } else if (y && action == 'V') {
        if (!trusted({{"svg:y", y}}))
            return;
        out += "\nV";
        appendLength(out, *y);
    } else if (hasPoint && (action == 'M' || action == 'L' || action == 'T')) {
        if (!trusted({{"svg:x", x}, {"svg:y", y}}))
            return;
        out += '\n';
        out += action;
        appendPair(*x, *y);
    } else if (hasControl1 && (action == 'Q' || action == 'S')) {
        if (!trusted({{"svg:x1", x1}, {"svg:y1", y1}, {"svg:x", x}, {"svg:y", y}}))
            return;
        out += '\n';
        out += action;
        appendPair(*x1, *y1);
        out += ' ';
        appendPair(*x, *y);
    } else if (hasControl2 && action == 'C') {
        if (!trusted(
                {{"svg:x1", x1}, {"svg:y1", y1}, {"svg:x2", x2}, {"svg:y2", y2}, {"svg:x", x}, {"svg:y", y}}))
            return;
        out += "\nC";
        appendPair(*x1, *y1);
        out += ' ';
        appendPair(*x2, *y2);
        out += ' ';
        appendPair(*x, *y);
    } else if (hasPoint && entry["svg:rx"] && entry["svg:ry"] && action == 'A') {
        const RVNGProperty* rx = entry["svg:rx"];
        const RVNGProperty* ry = entry["svg:ry"];
        // The radii have to pass the same bound as the end point, so an arc with a sound end point
        // is still left out when a radius is not finite or is too large.
        if (!trusted({{"svg:rx", rx}, {"svg:ry", ry}, {"svg:x", x}, {"svg:y", y}}))
            return;
        const RVNGProperty* rotate = entry["librevenge:rotate"];
        const RVNGProperty* largeArc = entry["librevenge:large-arc"];
        const RVNGProperty* sweep = entry["librevenge:sweep"];
        out += "\nA";
        appendPair(*rx, *ry);
        out += ' ';
        appendNumber(out, rotate ? rotate->getDouble() : 0.0);
        out += ' ';
        // A missing flag counts as 1, so an arc with neither flag takes the large arc in the
        // positive-angle direction. A missing rotation counts as 0.
        out += std::to_string(largeArc ? largeArc->getInt() : 1);
        out += ',';
        out += std::to_string(sweep ? sweep->getInt() : 1);
        out += ' ';
        appendPair(*x, *y);
    } else if (action == 'Z') {
        // Closing the path takes no coordinates, so there is nothing to check.
        out += "\nZ";
    }
}

} // namespace

// Writes the clip definition to the page and returns the attributes that put it to use. The call
// has to come before the group's own tag is opened, otherwise the definition would land inside
// that tag. The result is empty when there is neither a usable clip nor an opacity below 1.
std::string RVNGSVGDrawingGenerator::writeGroupEffects(const RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    std::string attributes;
    if (const librevenge::RVNGPropertyListVector* clip = propList.child("svg:clip-path")) {
        // The outline is collected apart from the page, because whether a definition is needed is
        // known only after every segment has been filtered.
        std::string data;
        for (unsigned long i = 0; i < clip->count(); ++i)
            appendPathSegment(data, (*clip)[i], s);
        // An outline with no segment left would clip everything away: the group is then drawn unclipped
        // rather than hidden.
        if (!data.empty()) {
            // The counter moves on with each definition written, so no two clips numbered from it
            // share an id. The same string is used for the definition and the reference, which
            // must match.
            const std::string id = "clip" + std::to_string(s.clipIndex++);
            s.openTag("defs>\n");
            s.page += "  ";
            s.openTag("clipPath id=\"");
            s.page += id;
            s.page += "\" clipPathUnits=\"userSpaceOnUse\">\n    ";
            s.openTag("path d=\" ");
            s.page += data;
            s.page += "\"/>\n  ";
            s.closeTag("clipPath");
            s.page += '\n';
            s.closeTag("defs");
            s.page += '\n';
            // Each returned attribute starts with a space, so the caller can append the text
            // directly after a tag name or another attribute.
            attributes += " clip-path=\"url(#" + id + ")\"";
        }
    }
    if (const RVNGProperty* opacity = propList["draw:opacity"]) {
        const double value = opacity->getDouble();
        // An opacity of 1 or more is left out because opaque is SVG's default, and a value that is
        // not finite is ignored. Negative values become 0: -0.2 is written as 0 and 0.4 stays 0.4.
        if (std::isfinite(value) && value < 1.0) {
            attributes += " opacity=\"";
            appendNumber(attributes, value > 0.0 ? value : 0.0);
            attributes += '"';
        }
    }
    return attributes;
}

void RVNGSVGDrawingGenerator::drawPath(const RVNGPropertyList& propList) {
    const librevenge::RVNGPropertyListVector* path = propList.child("svg:d");
    if (!path)
        return;
    GeneratorState& s = *m_state;
    // The tag is opened before the segments are filtered. If none of them is kept, the element is
    // still written with no path data, which draws nothing.
    s.openTag("path d=\" ");
    for (unsigned long i = 0; i < path->count(); ++i)
        appendPathSegment(s.page, (*path)[i], s);
    s.page += "\" \n";
    writeStyleAttribute();
    s.page += "/>\n";
}

void RVNGSVGDrawingGenerator::drawGraphicObject(const RVNGPropertyList& propList) {
    const RVNGProperty* mimeType = propList["librevenge:mime-type"];
    const RVNGProperty* data = propList["office:binary-data"];
    if (!mimeType || mimeType->getStr().size() == 0 || !data)
        return;
    GeneratorState& s = *m_state;
    // Ask for the file first: when it cannot be written, the image is left out
    // whole rather than pointing at nothing.
    if (!s.fileURL)
        return;
    const std::optional<std::string> url = s.fileURL(*data);
    if (!url || url->empty())
        return;

    s.openTag("image ");
    // An image's own opacity (a uniform transparency over a photograph).
    if (const RVNGProperty* opacity = propList["draw:opacity"]) {
        const double value = opacity->getDouble();
        if (std::isfinite(value) && value < 1.0) {
            s.page += "opacity=\"";
            appendNumber(s.page, value > 0.0 ? value : 0.0);
            s.page += "\" ";
        }
    }
    const RVNGProperty* xProp = propList["svg:x"];
    const RVNGProperty* yProp = propList["svg:y"];
    const RVNGProperty* wProp = propList["svg:width"];
    const RVNGProperty* hProp = propList["svg:height"];
    // Position, size and transform are written only when all four values are present; otherwise
    // the element carries just its opacity, if any, and the link.
    if (xProp && yProp && wProp && hProp) {
        // The numbers are kept in inches so that the centre can be worked out from them, and each
        // is multiplied by 72 as it is written, which puts the image in points.
        const double x = toInches(*xProp);
        const double y = toInches(*yProp);
        const double w = toInches(*wProp);
        const double h = toInches(*hProp);
        const RVNGProperty* mirrorHProp = propList["draw:mirror-horizontal"];
        const RVNGProperty* mirrorVProp = propList["draw:mirror-vertical"];
        const bool mirrorH = mirrorHProp && mirrorHProp->getInt() != 0;
        const bool mirrorV = mirrorVProp && mirrorVProp->getInt() != 0;
        const RVNGProperty* rotate = propList["librevenge:rotate"];

        s.page += "x=\"";
        appendNumber(s.page, 72 * x);
        s.page += "\" y=\"";
        appendNumber(s.page, 72 * y);
        s.page += "\" width=\"";
        appendNumber(s.page, 72 * w);
        s.page += "\" height=\"";
        appendNumber(s.page, 72 * h);
        s.page += "\" ";

        if (mirrorH || mirrorV || rotate) {
            // Mirror and rotate about the image's centre.
            const double cx = x + w / 2;
            const double cy = y + h / 2;
            // SVG applies the list from right to left: the centre moves to the origin, the image
            // is rotated, then mirrored, and moved back. Changing the order would swing the image
            // around the page origin or mirror it before turning it. For an image at (1, 1)
            // inches, 2 wide and 1 high, the centre is (2, 1.5), so the outer moves are (144, 108)
            // and (-144, -108).
            s.page += "transform=\" translate(";
            appendNumber(s.page, 72 * cx);
            s.page += ", ";
            appendNumber(s.page, 72 * cy);
            s.page += ")  scale(";
            // A factor of -1 flips that axis and 1 leaves it alone, so the scale can always be
            // written, even when only a rotation was asked for.
            s.page += mirrorH ? "-1" : "1";
            s.page += ", ";
            s.page += mirrorV ? "-1" : "1";
            s.page += ") ";
            if (rotate) {
                s.page += " rotate(";
                appendNumber(s.page, normaliseDegrees(rotate->getDouble()));
                s.page += ") ";
            }
            s.page += " translate(";
            appendNumber(s.page, -72 * cx);
            s.page += ", ";
            appendNumber(s.page, -72 * cy);
            s.page += ") \" ";
        }
    }
    s.page += "xlink:href=\"";
    // File URLs leave "&" and "'" unencoded; a temporary folder whose path
    // holds them must not break the page.
    appendEscaped(s.page, *url);
    s.page += "\" />\n";
}

// Connectors add nothing to the page: the call is accepted and its properties are ignored.
void RVNGSVGDrawingGenerator::drawConnector(const RVNGPropertyList&) {}

} // namespace DrawingSVG
