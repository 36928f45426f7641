// The graphic style: setStyle writes the definitions a style needs (shadow
// filter, paint, arrow markers) at once, and every shape then ends with a
// style attribute that refers to the latest definition of each kind.
#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace DrawingSVG {

namespace {

// Stroke width in inches; dashes are measured against one point when the
// style gives no width.
double strokeWidth(const librevenge::RVNGPropertyList& style) {
    const librevenge::RVNGProperty* width = style["svg:stroke-width"];
    return width ? toInches(*width) : 1.0 / 72.0;
}

// A dash or gap length in points: percentages are relative to the stroke
// width, anything else is an absolute length.
double dashLength(const librevenge::RVNGPropertyList& style, const char* key, double widthPoints) {
    const librevenge::RVNGProperty* p = style[key];
    if (!p)
        return widthPoints;
    if (p->getUnit() == librevenge::RVNG_PERCENT)
        return p->getDouble() * widthPoints;
    return 72.0 * toInches(*p);
}

void appendDashList(std::string& out, const librevenge::RVNGPropertyList& style) {
    const librevenge::RVNGProperty* dots1 = style["draw:dots1"];
    const librevenge::RVNGProperty* dots2 = style["draw:dots2"];
    const int count1 = dots1 ? dots1->getInt() : 0;
    const int count2 = dots2 ? dots2->getInt() : 0;
    const double widthPoints = 72.0 * strokeWidth(style);
    const double dash1 = dashLength(style, "draw:dots1-length", widthPoints);
    const double dash2 = dashLength(style, "draw:dots2-length", widthPoints);
    const double gap = dashLength(style, "draw:distance", widthPoints);

    out += "stroke-dasharray: ";
    bool first = true;
    auto appendPair = [&](double dash) {
        if (!first)
            out += ", ";
        first = false;
        appendNumber(out, dash);
        out += ", ";
        appendNumber(out, gap);
    };
    for (int i = 0; i < count1; ++i)
        appendPair(dash1);
    for (int i = 0; i < count2; ++i)
        appendPair(dash2);
    out += "; ";
}

// Appends "url(#" + kind + (counter - 1) + ")": the latest definition of that
// kind, whether this style wrote it or an earlier one did.
void appendReference(std::string& out, const char* kind, int counter) {
    out += "url(#";
    out += kind;
    out += std::to_string(counter - 1);
    out += ')';
}

} // namespace

void RVNGSVGDrawingGenerator::setStyle(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    s.style = propList;
    if (const librevenge::RVNGPropertyListVector* stops = propList.child("svg:linearGradient"))
        s.gradientStops = *stops;
    else if (const librevenge::RVNGPropertyListVector* radialStops = propList.child("svg:radialGradient"))
        s.gradientStops = *radialStops;
    else
        s.gradientStops = librevenge::RVNGPropertyListVector();

    writeShadowFilter();
    writeFillDefinitions();
    writeMarkers();
}

void RVNGSVGDrawingGenerator::writeShadowFilter() {
    GeneratorState& s = *m_state;
    const librevenge::RVNGPropertyList& style = s.style;
    const librevenge::RVNGProperty* shadowOpacity = style["draw:shadow-opacity"];
    s.shadowWritten = false;
    if (!is(style, "draw:shadow", "visible") || !shadowOpacity)
        return;
    s.shadowWritten = true;

    double red = 0.0, green = 0.0, blue = 0.0;
    if (const librevenge::RVNGProperty* color = style["draw:shadow-color"]) {
        const librevenge::RVNGString text = color->getStr();
        const std::string_view hex(text.cstr(), text.size());
        if (hex.size() == 7 && hex[0] == '#') {
            // Only the hex digits at the start count; "#12zz00" reads as 0x12.
            std::uint32_t c = 0;
            std::from_chars(hex.data() + 1, hex.data() + hex.size(), c, 16);
            red = ((c >> 16) & 255) / 255.0;
            green = ((c >> 8) & 255) / 255.0;
            blue = (c & 255) / 255.0;
        }
    }

    // The colour matrix multiplies by the source alpha, which already carries
    // the fill opacity; dividing it out keeps the shadow at its own opacity.
    // A fill opacity of zero (or below) would give an infinite or negative
    // factor and an unreadable matrix, so then the shadow opacity stays as is.
    double alpha = shadowOpacity->getDouble();
    if (const librevenge::RVNGProperty* opacity = style["draw:opacity"]) {
        const double fillOpacity = opacity->getDouble();
        if (fillOpacity < 1.0 && fillOpacity > 0.0)
            alpha /= fillOpacity;
    }

    std::string& out = s.page;
    s.openTag("defs>\n");
    s.openTag("filter filterUnits=\"userSpaceOnUse\" id=\"shadow");
    out += std::to_string(s.shadowIndex++);
    out += "\">";

    s.openTag("feOffset in=\"SourceGraphic\" result=\"offset\" ");
    if (const librevenge::RVNGProperty* dx = style["draw:shadow-offset-x"]) {
        out += "dx=\"";
        appendLength(out, *dx);
        out += "\" ";
    }
    if (const librevenge::RVNGProperty* dy = style["draw:shadow-offset-y"]) {
        out += "dy=\"";
        appendLength(out, *dy);
        out += "\" ";
    }
    out += "/>";

    s.openTag("feColorMatrix in=\"offset\" result=\"offset-color\" type=\"matrix\" values=\"");
    out += "0 0 0 0 ";
    appendNumber(out, red);
    out += " 0 0 0 0 ";
    appendNumber(out, green);
    out += " 0 0 0 0 ";
    appendNumber(out, blue);
    out += " 0 0 0 ";
    appendNumber(out, alpha);
    out += " 0\"/>";

    s.openTag("feMerge>");
    s.openTag("feMergeNode in=\"offset-color\" />");
    s.openTag("feMergeNode in=\"SourceGraphic\" />");
    s.closeTag("feMerge");
    s.closeTag("filter");
    s.closeTag("defs");
}

namespace {

// One arrow head definition; start and end heads differ only in id, reference
// point and the direction of the polyline.
void writeMarker(GeneratorState& s, const char* idPrefix, int& counter, const char* refX,
                 const char* points) {
    std::string& out = s.page;
    s.openTag("defs>\n");
    s.openTag("marker id=\"");
    out += idPrefix;
    out += std::to_string(counter++);
    out += "\" ";
    out += " markerUnits=\"strokeWidth\" orient=\"auto\" markerWidth=\"8\" markerHeight=\"6\"\n";
    out += " viewBox=\"0 0 10 10\" refX=\"";
    out += refX;
    out += "\" refY=\"5\">\n";
    s.openTag("polyline points=\"");
    out += points;
    out += "\" fill=\"solid\" />\n";
    s.closeTag("marker");
    out += '\n';
    s.closeTag("defs");
    out += '\n';
}

} // namespace

void RVNGSVGDrawingGenerator::writeMarkers() {
    GeneratorState& s = *m_state;
    // Only the presence of the marker path counts: every arrow head is drawn
    // as the same fixed polyline.
    if (s.style["draw:marker-start-path"])
        writeMarker(s, "startMarker", s.startMarkerIndex, "9", "10,0 0,5 10,10 9,5");
    if (s.style["draw:marker-end-path"])
        writeMarker(s, "endMarker", s.endMarkerIndex, "1", "0,0 10,5 0,10 1,5");
}

void RVNGSVGDrawingGenerator::writeStyleAttribute() {
    GeneratorState& s = *m_state;
    const librevenge::RVNGPropertyList& style = s.style;
    std::string& out = s.page;

    out += "style=\"";
    if (style["svg:stroke-width"]) {
        out += "stroke-width: ";
        appendNumber(out, 72.0 * strokeWidth(style));
        out += "; ";
    }

    const librevenge::RVNGProperty* stroke = style["draw:stroke"];
    if (stroke && stroke->getStr() != "none") {
        if (const librevenge::RVNGProperty* color = style["svg:stroke-color"]) {
            out += "stroke: ";
            appendEscaped(out, color->getStr().cstr());
            out += "; ";
        }
        // Compared as an integer on purpose: anything from 1 up to 2 counts
        // as fully opaque and is left to the default.
        const librevenge::RVNGProperty* opacity = style["svg:stroke-opacity"];
        if (opacity && opacity->getInt() != 1) {
            out += "stroke-opacity: ";
            appendNumber(out, opacity->getDouble());
            out += "; ";
        }
    }

    if (is(style, "draw:stroke", "solid"))
        out += "stroke-dasharray: none; ";
    else if (is(style, "draw:stroke", "dash"))
        appendDashList(out, style);

    if (const librevenge::RVNGProperty* cap = style["svg:stroke-linecap"]) {
        out += "stroke-linecap: ";
        appendEscaped(out, cap->getStr().cstr());
        out += "; ";
    }
    if (const librevenge::RVNGProperty* join = style["svg:stroke-linejoin"]) {
        out += "stroke-linejoin: ";
        appendEscaped(out, join->getStr().cstr());
        out += "; ";
    }

    if (is(style, "draw:fill", "none")) {
        out += "fill: none; ";
    } else if (const librevenge::RVNGProperty* rule = style["svg:fill-rule"]) {
        out += "fill-rule: ";
        appendEscaped(out, rule->getStr().cstr());
        out += "; ";
    }

    if (is(style, "draw:fill", "gradient")) {
        out += "fill: ";
        appendReference(out, "grad", s.gradientIndex);
        out += "; ";
    } else if (is(style, "draw:fill", "bitmap")) {
        // A bitmap that could not be written (no type, no data, the image
        // store failed) paints in the style's colour, or not at all.
        out += "fill: ";
        if (s.patternWritten)
            appendReference(out, "img", s.patternIndex);
        else if (const librevenge::RVNGProperty* color = style["draw:fill-color"])
            appendEscaped(out, color->getStr().cstr());
        else
            out += "none";
        out += "; ";
    }

    if (is(style, "draw:shadow", "visible") && s.shadowWritten) {
        out += "filter:";
        appendReference(out, "shadow", s.shadowIndex);
        out += "; ";
    }

    if (is(style, "draw:fill", "solid")) {
        if (const librevenge::RVNGProperty* color = style["draw:fill-color"]) {
            out += "fill: ";
            appendEscaped(out, color->getStr().cstr());
            out += "; ";
        }
    }

    if (const librevenge::RVNGProperty* opacity = style["draw:opacity"];
        opacity && opacity->getDouble() < 1.0) {
        out += "fill-opacity: ";
        appendNumber(out, opacity->getDouble());
        out += "; ";
    }

    if (style["draw:marker-start-path"]) {
        out += "marker-start: ";
        appendReference(out, "startMarker", s.startMarkerIndex);
        out += "; ";
    }
    if (style["draw:marker-end-path"]) {
        out += "marker-end: ";
        appendReference(out, "endMarker", s.endMarkerIndex);
        out += "; ";
    }
    out += '"';
}

} // namespace DrawingSVG
