// Number, unit and text formatting shared by every part of the SVG page writer.
#pragma once

#include <string>
#include <string_view>

namespace librevenge {
class RVNGProperty;
class RVNGPropertyList;
} // namespace librevenge

namespace DrawingSVG {

// "%.4f" in the C locale, except that anything strictly between -0.0001 and
// 0.0001 is written "0.0000" so that "-0.0000" never appears.
std::string formatNumber(double value);
void appendNumber(std::string& out, double value);

// printf's "%g" in the C locale: six significant digits, no trailing zeros.
std::string formatGeneral(double value);

// A property's value in inches, converted by its unit; percentages and
// unit-less values are returned as they are.
double toInches(const librevenge::RVNGProperty& property);

// A gradient style's draw:angle in SVG's direction: negated, then brought into
// 0..360 (360 stays 360, -360 becomes 0; no angle is -0).
double gradientAngle(const librevenge::RVNGPropertyList& style);

// Appends formatNumber(72 * toInches(property)): a coordinate in points.
void appendLength(std::string& out, const librevenge::RVNGProperty& property);

// Escapes the five XML specials. Well-formed UTF-8 sequences are copied whole;
// a sequence cut off by the end of the text ends the copy. Bytes that cannot
// appear in an XML document (malformed UTF-8, control characters) are written
// as U+FFFD so that the page always parses.
std::string escapeXML(std::string_view text);
void appendEscaped(std::string& out, std::string_view text);

} // namespace DrawingSVG
