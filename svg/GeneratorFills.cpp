// Paint definitions for gradient and bitmap fills, written by setStyle ahead
// of the shapes whose style attribute refers to them.
#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <cmath>
#include <optional>
#include <string>

namespace DrawingSVG {

// The gradient angle in SVG's direction: negated, then brought into 0..360 as
// repeated steps of 360 would (360 stays 360, -360 becomes 0). Negative zero
// (no angle, or an angle of 0) is deliberately kept: it is written as "-0".
double gradientAngle(const librevenge::RVNGPropertyList& style) {
    const librevenge::RVNGProperty* angle = style["draw:angle"];
    const double a = angle ? -angle->getDouble() : -0.0;
    // A damaged file must not send us into an endless loop: stepping never
    // gets an infinite angle into range, and a huge one takes too long. fmod
    // is exact, so it lands where the steps would.
    if (!std::isfinite(a))
        return -0.0;
    if (a > 360) {
        const double r = std::fmod(a, 360.0);
        return r == 0 ? 360.0 : r;
    }
    if (a < 0) {
        const double r = std::fmod(a, 360.0);
        return r == 0 ? 0.0 : r < 0 ? r + 360.0 : r;
    }
    return a;
}

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

// " name=\"value\"" with the property's string form, when present.
void appendStringAttribute(std::string& out, const char* name, const RVNGProperty* p) {
    if (!p)
        return;
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, p->getStr().cstr());
    out += '"';
}

// The colour and opacity of a stop-list entry.
void appendStopPaint(std::string& out, const RVNGPropertyList& stop) {
    appendStringAttribute(out, "stop-color", stop["svg:stop-color"]);
    if (const RVNGProperty* opacity = stop["svg:stop-opacity"]) {
        out += " stop-opacity=\"";
        appendNumber(out, opacity->getDouble());
        out += '"';
    }
}

void appendStopList(GeneratorState& s, const RVNGPropertyListVector& stops) {
    for (unsigned long i = 0; i < stops.count(); ++i) {
        s.page += "    ";
        s.openTag("stop");
        appendStringAttribute(s.page, "offset", stops[i]["svg:offset"]);
        appendStopPaint(s.page, stops[i]);
        s.page += "/>\n";
    }
}

// One stop of a two-colour gradient; offset is "0%", "50%" or "100%".
void appendColourStop(GeneratorState& s, const char* offset, const RVNGProperty& colour,
                      const RVNGProperty* opacity) {
    std::string& out = s.page;
    out += "    ";
    s.openTag("stop offset=\"");
    out += offset;
    out += "\" stop-color=\"";
    appendEscaped(out, colour.getStr().cstr());
    out += "\" stop-opacity=\"";
    appendNumber(out, opacity ? opacity->getDouble() : 1.0);
    out += "\" />\n";
}

// Axial gradients are mirrored around the middle only when every offset is a
// fraction given as a percentage; anything else is written as it stands.
bool canMirror(const RVNGPropertyListVector& stops) {
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const RVNGProperty* offset = stops[i]["svg:offset"];
        if (!offset)
            return false;
        const double value = offset->getDouble();
        if (!(value >= 0.0 && value <= 1.0))
            return false;
        const librevenge::RVNGString text = offset->getStr();
        if (text.size() == 0 || text.cstr()[text.size() - 1] != '%')
            return false;
    }
    return true;
}

void appendMirroredStop(GeneratorState& s, const RVNGPropertyList& stop, double offsetPercent) {
    std::string& out = s.page;
    out += "    ";
    s.openTag("stop ");
    out += "offset=\"";
    appendNumber(out, offsetPercent);
    out += "%\"";
    appendStopPaint(out, stop);
    out += "/>\n";
}

void appendMirroredStops(GeneratorState& s, const RVNGPropertyListVector& stops) {
    const unsigned long n = stops.count();
    for (unsigned long i = n; i-- > 0;)
        appendMirroredStop(s, stops[i], 50.0 - 50.0 * stops[i]["svg:offset"]->getDouble());
    for (unsigned long i = 0; i < n; ++i) {
        const double offset = stops[i]["svg:offset"]->getDouble();
        // The first stop at the very start would repeat the middle stop.
        if (i == 0 && offset <= 0.0)
            continue;
        appendMirroredStop(s, stops[i], 50.0 + 50.0 * offset);
    }
}

void appendLengthOr(std::string& out, const char* name, const RVNGProperty* p, const char* fallback) {
    out += name;
    out += "=\"";
    if (p)
        appendLength(out, *p);
    else
        out += fallback;
    out += '"';
}

} // namespace

void RVNGSVGDrawingGenerator::writeFillDefinitions() {
    GeneratorState& s = *m_state;
    const RVNGPropertyList& style = s.style;
    s.patternWritten = false;
    if (is(style, "draw:fill", "gradient")) {
        const double angle = gradientAngle(style);
        // Any style we have no definition of gets the linear one, as an absent style does, so that the
        // style attribute never names another shape's gradient.
        if (is(style, "draw:style", "radial") || is(style, "draw:style", "rectangular") ||
            is(style, "draw:style", "square") || is(style, "draw:style", "ellipsoid"))
            writeRadialGradient(angle);
        else
            writeLinearGradient(angle);
    } else if (is(style, "draw:fill", "bitmap") && style["draw:fill-image"] &&
               style["librevenge:mime-type"]) {
        writePattern();
    }
}

// SVG has no rectangular or square gradients: they all become circles, so the
// angle does not matter here.
void RVNGSVGDrawingGenerator::writeRadialGradient(double) {
    GeneratorState& s = *m_state;
    const RVNGPropertyList& style = s.style;
    std::string& out = s.page;

    s.openTag("defs>\n");
    out += "  ";
    s.openTag("radialGradient id=\"grad");
    out += std::to_string(s.gradientIndex++);
    out += '"';

    const RVNGProperty* cx = style["svg:cx"];
    appendStringAttribute(out, "cx", cx ? cx : style["draw:cx"]);
    const RVNGProperty* cy = style["svg:cy"];
    appendStringAttribute(out, "cy", cy ? cy : style["draw:cy"]);
    if (const RVNGProperty* r = style["svg:r"]) {
        appendStringAttribute(out, "r", r);
    } else if (const RVNGProperty* border = style["draw:border"]) {
        out += " r=\"";
        appendNumber(out, (1.0 - border->getDouble()) * 100.0);
        out += "%\"";
    } else {
        out += " r=\"100%\"";
    }
    out += " >\n";

    const RVNGProperty* startColour = style["draw:start-color"];
    const RVNGProperty* endColour = style["draw:end-color"];
    if (s.gradientStops.count() > 0) {
        appendStopList(s, s.gradientStops);
    } else if (startColour && endColour) {
        // Radial gradients run from the outside in.
        appendColourStop(s, "0%", *endColour, style["librevenge:end-opacity"]);
        appendColourStop(s, "100%", *startColour, style["librevenge:start-opacity"]);
    }

    out += "  ";
    s.closeTag("radialGradient");
    out += '\n';
    s.closeTag("defs");
    out += '\n';
}

void RVNGSVGDrawingGenerator::writeLinearGradient(double angle) {
    GeneratorState& s = *m_state;
    const RVNGPropertyList& style = s.style;
    std::string& out = s.page;
    const bool axial = is(style, "draw:style", "axial");

    s.openTag("defs>\n");
    out += "  ";
    s.openTag("linearGradient id=\"grad");
    out += std::to_string(s.gradientIndex++);
    out += "\" >\n";

    const RVNGProperty* startColour = style["draw:start-color"];
    const RVNGProperty* endColour = style["draw:end-color"];
    const RVNGProperty* startOpacity = style["librevenge:start-opacity"];
    const RVNGProperty* endOpacity = style["librevenge:end-opacity"];
    if (s.gradientStops.count() > 0) {
        if (axial && canMirror(s.gradientStops))
            appendMirroredStops(s, s.gradientStops);
        else
            appendStopList(s, s.gradientStops);
    } else if (startColour && endColour) {
        if (axial) {
            appendColourStop(s, "0%", *endColour, endOpacity);
            appendColourStop(s, "50%", *startColour, startOpacity);
            appendColourStop(s, "100%", *endColour, endOpacity);
        } else {
            appendColourStop(s, "0%", *startColour, startOpacity);
            appendColourStop(s, "100%", *endColour, endOpacity);
        }
    }

    out += "  ";
    s.closeTag("linearGradient");
    out += '\n';

    // The gradient above runs along the x axis, which is what 270 degrees
    // means here; any other angle gets a rotated copy, and since the style
    // attribute names the latest id the shapes use that copy.
    if (angle != 270.0) {
        out += "  ";
        s.openTag("linearGradient xlink:href=\"#grad");
        out += std::to_string(s.gradientIndex - 1);
        out += "\" id=\"grad";
        out += std::to_string(s.gradientIndex++);
        out += "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" gradientTransform=\"rotate(";
        out += formatGeneral(angle);
        out += " .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n";
        out += "  ";
        s.closeTag("linearGradient");
        out += '\n';
    }

    s.closeTag("defs");
    out += '\n';
}

void RVNGSVGDrawingGenerator::writePattern() {
    GeneratorState& s = *m_state;
    const RVNGPropertyList& style = s.style;
    std::string& out = s.page;
    const RVNGProperty* width = style["svg:width"];
    const RVNGProperty* height = style["svg:height"];

    // Every pattern gets its own temporary copy of the image. When no copy
    // could be written there is no pattern at all: the style attribute then
    // falls back to a colour.
    std::optional<std::string> url;
    if (s.fileURL)
        url = s.fileURL(*style["draw:fill-image"]);
    if (!url || url->empty())
        return;

    s.openTag("defs>\n");
    out += "  ";
    s.openTag("pattern id=\"img");
    out += std::to_string(s.patternIndex++);
    out += "\" patternUnits=\"userSpaceOnUse\" ";
    appendLengthOr(out, "width", width, "100");
    out += ' ';
    appendLengthOr(out, "height", height, "100");
    out += ">\n";

    s.openTag("image ");
    appendLengthOr(out, "x", style["svg:x"], "0");
    out += ' ';
    appendLengthOr(out, "y", style["svg:y"], "0");
    out += ' ';
    appendLengthOr(out, "width", width, "100");
    out += ' ';
    appendLengthOr(out, "height", height, "100");
    out += " xlink:href=\"";
    appendEscaped(out, *url);
    out += "\" />\n";

    out += "  ";
    s.closeTag("pattern");
    out += '\n';
    s.closeTag("defs");
    out += '\n';
    s.patternWritten = true;
}

} // namespace DrawingSVG
