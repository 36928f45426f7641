/*
 * Turns a shape's style properties into cairo painting calls: fill picks a source for the current
 * path (plain colour, gradient or image tile) and stroke draws its outline. Gradient colours are
 * first gathered into Stop records, then put in order and added to a pattern whose matrix lays a
 * unit square over the shape's box. Colours go through parseColour, which leaves black behind when
 * it fails, and lengths through points. Both painters keep the path, so one path can be filled and
 * then stroked.
 */
#include "CairoShapeStyle.h"

#include "EmbeddedImage.h"
#include "SVGFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pictavo::render {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

// An absent property matches no word, so callers need no null test before comparing a keyword.
bool is(const RVNGPropertyList& list, const char* key, const char* word) {
    const RVNGProperty* p = list[key];
    return p && p->getStr() == word;
}

// colour is borrowed from the property list it was read from and may be null, so that list must
// outlive the Stop. offset stays as read until addStops brings it into range.
struct Stop {
    double offset;
    const RVNGProperty* colour;
    double opacity;
};

double opacityOf(const RVNGProperty* p) {
    if (!p)
        return 1;
    const double value = p->getDouble();
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 1.0;
}

void addStops(cairo_pattern_t* pattern, const std::vector<Stop>& stops) {
    // SVG holds every offset to 0..1 and to no less than the one before it.
    double last = 0;
    for (const Stop& stop : stops) {
        // The finite test is needed because std::clamp lets NaN through. Offsets 0.6, 0.3 and 1.4
        // end up as 0.6, 0.6 and 1.
        double offset = std::isfinite(stop.offset) ? std::clamp(stop.offset, 0.0, 1.0) : 0.0;
        offset = std::max(offset, last);
        last = offset;
        double r = 0, g = 0, b = 0;
        // The result can be ignored: a missing or unreadable colour leaves all three components at
        // 0, a black stop.
        CairoShapeStyle::parseColour(stop.colour, r, g, b);
        cairo_pattern_add_color_stop_rgba(pattern, offset, r, g, b, stop.opacity);
    }
}

std::vector<Stop> listedStops(const RVNGPropertyListVector& stops) {
    std::vector<Stop> list;
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const RVNGProperty* offset = stops[i]["svg:offset"];
        list.push_back({offset ? offset->getDouble() : 0.0, stops[i]["svg:stop-color"],
                        opacityOf(stops[i]["svg:stop-opacity"])});
    }
    return list;
}

// Axial gradients are mirrored around the middle only when every offset is a percentage within 0..1,
// as the page writer does; otherwise the list stands as it is.
bool canMirror(const RVNGPropertyListVector& stops) {
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const RVNGProperty* offset = stops[i]["svg:offset"];
        if (!offset)
            return false;
        const double value = offset->getDouble();
        const librevenge::RVNGString text = offset->getStr();
        // The negated range test rejects NaN as well, and the size test must come before the last
        // character is read.
        if (!(value >= 0.0 && value <= 1.0) || text.size() == 0 || text.cstr()[text.size() - 1] != '%')
            return false;
    }
    return true;
}

// Stops A at 0% and B at 100% become B at 0, A at 0.5 and B at 1. Call this only once canMirror
// has accepted the list, since offsets are dereferenced here without a null test.
std::vector<Stop> mirroredStops(const RVNGPropertyListVector& stops) {
    std::vector<Stop> list;
    const unsigned long n = stops.count();
    // Testing before the decrement lets the unsigned index end after 0. Going backwards keeps the
    // new offsets rising: 25% and 75% come out as 0.125 (from 75%) and 0.375.
    for (unsigned long i = n; i-- > 0;)
        list.push_back({0.5 - 0.5 * stops[i]["svg:offset"]->getDouble(), stops[i]["svg:stop-color"],
                        opacityOf(stops[i]["svg:stop-opacity"])});
    for (unsigned long i = 0; i < n; ++i) {
        const double offset = stops[i]["svg:offset"]->getDouble();
        // The first pass already placed this stop at 0.5, so the middle is not added twice.
        if (i == 0 && offset <= 0.0)
            continue;
        list.push_back(
            {0.5 + 0.5 * offset, stops[i]["svg:stop-color"], opacityOf(stops[i]["svg:stop-opacity"])});
    }
    return list;
}

// The pattern's space is the unit square laid over box (SVG's objectBoundingBox).
void layOverBox(cairo_pattern_t* pattern, const Rect& box, double angleDegrees = 0) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, box.x, box.y);
    cairo_matrix_scale(&m, box.width, box.height);
    // Moving the middle to the origin, rotating and moving back turns the pattern about the box's
    // centre. The turn happens in the unit square, so in an oblong box the visible angle can
    // differ from angleDegrees.
    if (angleDegrees != 0) {
        cairo_matrix_translate(&m, 0.5, 0.5);
        cairo_matrix_rotate(&m, angleDegrees * M_PI / 180);
        cairo_matrix_translate(&m, -0.5, -0.5);
    }
    // cairo's pattern matrix leads from user space to pattern space, the reverse of what was
    // built. With box.x 10 and box.width 200, user x 110 lands on 0.5. A box without area would
    // leave nothing to invert; fill turns those away first.
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(pattern, &m);
}

// The gradient the page writer defines for the style, or null where it defines one without stops
// (which paints nothing).
cairo_pattern_t* gradient(const RVNGPropertyList& style, const RVNGPropertyListVector& stops,
                          const Rect& box) {
    const RVNGProperty* startColour = style["draw:start-color"];
    const RVNGProperty* endColour = style["draw:end-color"];
    const double startOpacity = opacityOf(style["librevenge:start-opacity"]);
    const double endOpacity = opacityOf(style["librevenge:end-opacity"]);
    const bool radial = is(style, "draw:style", "radial") || is(style, "draw:style", "rectangular") ||
                        is(style, "draw:style", "square") || is(style, "draw:style", "ellipsoid");
    // A stop list wins over the start and end colours, which count only when both are present.
    // From those two, a plain linear gradient runs start to end, a radial one has the end colour
    // at its centre, and an axial one has the start colour in the middle and the end colour at
    // both sides.
    std::vector<Stop> list;
    cairo_pattern_t* pattern = nullptr;
    if (radial) {
        // Circles all of them: SVG has no rectangular gradient, and the page writer makes no other.
        if (stops.count() > 0)
            list = listedStops(stops);
        else if (startColour && endColour)
            list = {{0, endColour, endOpacity}, {1, startColour, startOpacity}};
        const RVNGProperty* cx = style["svg:cx"] ? style["svg:cx"] : style["draw:cx"];
        const RVNGProperty* cy = style["svg:cy"] ? style["svg:cy"] : style["draw:cy"];
        // Measured in box units: a border of 0.2 gives 0.8. At the default of 1, even the corners
        // of the box, about 0.71 from a central centre, stop short of the last colour.
        double r = 1;
        if (const RVNGProperty* radius = style["svg:r"])
            r = radius->getDouble();
        else if (const RVNGProperty* border = style["draw:border"])
            r = 1.0 - border->getDouble();
        const double x = cx ? cx->getDouble() : 0.5, y = cy ? cy->getDouble() : 0.5;
        // No pattern exists yet, so there is nothing to release here. A border of 1 leaves a
        // radius of 0 and paints nothing.
        if (!(r > 0) || !std::isfinite(r) || !std::isfinite(x) || !std::isfinite(y))
            return nullptr;
        pattern = cairo_pattern_create_radial(x, y, 0, x, y, r);
        layOverBox(pattern, box);
    } else {
        const bool axial = is(style, "draw:style", "axial");
        if (stops.count() > 0)
            list = axial && canMirror(stops) ? mirroredStops(stops) : listedStops(stops);
        else if (startColour && endColour && axial)
            list = {{0, endColour, endOpacity}, {0.5, startColour, startOpacity}, {1, endColour, endOpacity}};
        else if (startColour && endColour)
            list = {{0, startColour, startOpacity}, {1, endColour, endOpacity}};
        // Along x at 270 degrees; any other angle turns a top-to-bottom gradient about the box's middle.
        const double angle = DrawingSVG::gradientAngle(style);
        if (angle == 270.0) {
            pattern = cairo_pattern_create_linear(0, 0, 1, 0);
            layOverBox(pattern, box);
        } else {
            pattern = cairo_pattern_create_linear(0, 0, 0, 1);
            layOverBox(pattern, box, angle);
        }
    }
    // Either branch has created a pattern by now, so it must be released before null is returned.
    if (list.empty()) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    addStops(pattern, list);
    // A turned gradient or a small circle does not cover the whole box; padding carries the
    // outermost colours on into the rest.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return pattern;
}

// The bitmap fill's tile: the image stretched over svg:width by svg:height points, repeated from the
// page's origin.
cairo_pattern_t* bitmapPattern(const RVNGPropertyList& style) {
    cairo_surface_t* image = EmbeddedImage::decode(style["librevenge:mime-type"], style["draw:fill-image"]);
    if (!image)
        return nullptr;
    const double width = style["svg:width"] ? CairoShapeStyle::points(*style["svg:width"]) : 100;
    const double height = style["svg:height"] ? CairoShapeStyle::points(*style["svg:height"]) : 100;
    const int imageWidth = cairo_image_surface_get_width(image);
    const int imageHeight = cairo_image_surface_get_height(image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    // The pattern holds its own reference to the surface, so this one can go before the size test,
    // and the early return below only has the pattern to release.
    cairo_surface_destroy(image);
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    cairo_matrix_t m;
    // Leads from points to image pixels: an image 200 pixels wide on a 50 point tile has factor 4,
    // so x = 25 reads column 100.
    cairo_matrix_init_scale(&m, imageWidth / width, imageHeight / height);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    return pattern;
}

} // namespace

double CairoShapeStyle::points(const RVNGProperty& property) {
    return 72.0 * DrawingSVG::toInches(property);
}

bool CairoShapeStyle::parseColour(const RVNGProperty* colour, double& red, double& green, double& blue) {
    // Zeroed before any check, and not written again until every digit has been read, so a bad
    // digit halfway leaves black and not half a colour.
    red = green = blue = 0;
    if (!colour)
        return false;
    const librevenge::RVNGString text = colour->getStr();
    const char* s = text.cstr();
    const std::size_t n = std::strlen(s);
    if ((n != 7 && n != 4) || s[0] != '#')
        return false;
    unsigned value[6] = {};
    for (std::size_t i = 1; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            value[i - 1] = c - '0';
        else if (c >= 'a' && c <= 'f')
            value[i - 1] = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value[i - 1] = c - 'A' + 10;
        else
            return false;
    }
    if (n == 7) {
        red = (value[0] * 16 + value[1]) / 255.0;
        green = (value[2] * 16 + value[3]) / 255.0;
        blue = (value[4] * 16 + value[5]) / 255.0;
    } else {
        // A short digit stands for itself doubled, and 17 is 0x11: 8 gives 136, which is 0x88, and
        // f gives 255.
        red = value[0] * 17 / 255.0;
        green = value[1] * 17 / 255.0;
        blue = value[2] * 17 / 255.0;
    }
    return true;
}

double CairoShapeStyle::normaliseDegrees(double r) {
    if (!std::isfinite(r))
        return 0.0;
    // fmod keeps the sign and stays strictly inside -360..360, so a single full turn is enough to
    // correct it: 270 becomes -90. Both 180 and -180 are left as they are.
    r = std::fmod(r, 360.0);
    if (r > 180)
        r -= 360;
    if (r < -180)
        r += 360;
    return r;
}

void CairoShapeStyle::fill(cairo_t* cr, const RVNGPropertyList& style, const RVNGPropertyListVector& stops,
                           const std::string& layerFillRule, const Rect& box) {
    // Only an explicit none ends here; a style without draw:fill goes on and is painted black.
    const RVNGProperty* fillKind = style["draw:fill"];
    if (fillKind && fillKind->getStr() == "none")
        return;
    const RVNGProperty* rule = style["svg:fill-rule"];
    // The shape's own rule decides whenever it is present; the layer's is only a fallback.
    const bool evenOdd = rule ? rule->getStr() == "evenodd" : layerFillRule == "evenodd";
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);

    cairo_pattern_t* pattern = nullptr;
    double r = 0, g = 0, b = 0; // black where the style names no colour, as in SVG
    if (is(style, "draw:fill", "gradient")) {
        // A gradient over a box without area paints nothing in SVG.
        if (box.isEmpty() || !(pattern = gradient(style, stops, box)))
            return;
    } else if (is(style, "draw:fill", "bitmap")) {
        if (style["draw:fill-image"] && style["librevenge:mime-type"])
            pattern = bitmapPattern(style);
        // An image that gives no tile falls back to the fill colour. Unlike a solid fill, a colour
        // that cannot be read then paints nothing instead of black.
        if (!pattern && !parseColour(style["draw:fill-color"], r, g, b))
            return;
    } else if (is(style, "draw:fill", "solid")) {
        parseColour(style["draw:fill-color"], r, g, b);
    }
    if (!pattern)
        pattern = cairo_pattern_create_rgb(r, g, b);

    double alpha = 1;
    // This multiplies with the opacity already in the pattern: 0.5 over a stop of 0.5 shows as
    // 0.25.
    if (const RVNGProperty* opacity = style["draw:opacity"]; opacity && opacity->getDouble() < 1.0)
        alpha = std::max(0.0, opacity->getDouble());
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    if (alpha < 1) {
        // cairo's fill takes no alpha, so the path becomes a clip and the source is painted
        // through it. The restore lifts the clip but leaves the path, which cairo does not count
        // as saved state.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    } else {
        cairo_fill_preserve(cr);
    }
}

// A missing colour means no outline, while one that is present but unreadable still counts and is
// stroked black. Without a width the outline is 1 point wide.
double CairoShapeStyle::outlineWidth(const RVNGPropertyList& style) {
    const RVNGProperty* stroke = style["draw:stroke"];
    if (!stroke || stroke->getStr() == "none" || !style["svg:stroke-color"])
        return 0;
    const double width = style["svg:stroke-width"] ? points(*style["svg:stroke-width"]) : 1.0;
    return width > 0 && std::isfinite(width) ? width : 0;
}

void CairoShapeStyle::stroke(cairo_t* cr, const RVNGPropertyList& style) {
    const double width = outlineWidth(style);
    if (width <= 0)
        return;
    double r = 0, g = 0, b = 0;
    parseColour(style["svg:stroke-color"], r, g, b);
    // Compared as an integer, as the page writer does: 1 up to 2 counts as opaque.
    double alpha = 1;
    if (const RVNGProperty* opacity = style["svg:stroke-opacity"]; opacity && opacity->getInt() != 1)
        alpha = opacityOf(opacity);
    cairo_set_source_rgba(cr, r, g, b, alpha);
    cairo_set_line_width(cr, width);
    // SVG's miter limit, not cairo's.
    cairo_set_miter_limit(cr, 4);

    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    if (is(style, "svg:stroke-linecap", "round"))
        cap = CAIRO_LINE_CAP_ROUND;
    else if (is(style, "svg:stroke-linecap", "square"))
        cap = CAIRO_LINE_CAP_SQUARE;
    cairo_set_line_cap(cr, cap);
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    if (is(style, "svg:stroke-linejoin", "round"))
        join = CAIRO_LINE_JOIN_ROUND;
    else if (is(style, "svg:stroke-linejoin", "bevel"))
        join = CAIRO_LINE_JOIN_BEVEL;
    cairo_set_line_join(cr, join);

    std::vector<double> dashes;
    if (is(style, "draw:stroke", "dash")) {
        // Dash and gap lengths: percentages of the width, anything else a length; one point is the width
        // that dashes are measured against when the style gives none.
        const double basis = style["svg:stroke-width"] ? width : 1.0;
        // A length that is not given equals the basis. Percentages read as fractions, so 300% on a
        // 2 point line is 3.0 * 2 = 6 points.
        auto length = [&](const char* key) {
            const RVNGProperty* p = style[key];
            if (!p)
                return basis;
            return p->getUnit() == librevenge::RVNG_PERCENT ? p->getDouble() * basis : points(*p);
        };
        const RVNGProperty* dots1 = style["draw:dots1"];
        const RVNGProperty* dots2 = style["draw:dots2"];
        const double gap = length("draw:distance");
        const int count1 = std::clamp(dots1 ? dots1->getInt() : 0, 0, 64);
        const int count2 = std::clamp(dots2 ? dots2->getInt() : 0, 0, 64);
        // Each dot adds a dash and its gap, so the list has an even length. Two first dots of 6
        // and one second dot of 2, with a gap of 4, give 6 4 6 4 2 4.
        for (int i = 0; i < count1; ++i)
            dashes.insert(dashes.end(), {length("draw:dots1-length"), gap});
        for (int i = 0; i < count2; ++i)
            dashes.insert(dashes.end(), {length("draw:dots2-length"), gap});
        // SVG draws a list it cannot use (negative, or nothing but zeros) as a solid line.
        double total = 0;
        // cairo would put the whole context into an error state over such a list, so it must be
        // emptied before cairo_set_dash. An empty list, as when both counts are 0, also strokes
        // solid.
        for (double d : dashes) {
            if (!(d >= 0) || !std::isfinite(d)) {
                total = 0;
                break;
            }
            total += d;
        }
        if (!(total > 0))
            dashes.clear();
    }
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_stroke_preserve(cr);
    // Dashes would otherwise stay on the context and break up whatever is stroked next by other
    // code.
    cairo_set_dash(cr, nullptr, 0, 0);
}

} // namespace pictavo::render
