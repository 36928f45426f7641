/*
 * Scans the page text for the stroke widths it states and makes CSS rules that raise those thinner
 * than a device pixel to one pixel. The constructor collects a selector and a value for each
 * distinct statement and sorts them thinnest first. The other methods lean on that order: widens
 * looks at the first entry alone, and stylesheet stops at the first width that is not below reach.
 */
#include "render/HairlineStyle.h"

#include "document/SvgPageSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace pictavo::render {

namespace {

constexpr std::string_view kProperty = "stroke-width";

// A width as the page writes it: a plain number, or with px.
bool parseWidth(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // "0.2px" is read as 0.2, but "0.2 px" keeps its inner space and is refused below.
    if (text.ends_with("px"))
        text.remove_suffix(2);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text, so "0.2mm" is refused rather than taken as 0.2 user
    // units.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value);
}

bool safeInSelector(std::string_view text) {
    // The text is placed inside a quoted string of a selector, which a quote, a backslash or a
    // line break would end or alter.
    return text.find_first_of("\"\\\n\r<>") == std::string_view::npos;
}

} // namespace

// Found by text rather than by parsing: a declaration in a style attribute ("stroke-width: 0.2000; ", or
// last in the attribute without its semicolon) or a presentation attribute (stroke-width="0.2").
HairlineStyle::HairlineStyle(std::string_view text) {
    // A width stated a thousand times in the same words needs one rule. "0.2" and "0.20" still get
    // one each, as selectors compare text and not numbers.
    std::set<std::string> seen;
    for (auto at = text.find(kProperty); at != std::string_view::npos; at = text.find(kProperty, at + 1)) {
        std::size_t i = at + kProperty.size();
        std::string selector;
        double value = 0;
        if (i + 1 < text.size() && text[i] == '=' && text[i + 1] == '"') {
            const std::size_t end = text.find('"', i + 2);
            if (end == std::string_view::npos)
                break;
            const std::string_view number = text.substr(i + 2, end - i - 2);
            if (!parseWidth(number, value) || !safeInSelector(number))
                continue;
            selector = "[stroke-width=\"" + std::string(number) + "\"]";
        } else {
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i >= text.size() || text[i] != ':')
                continue;
            const std::size_t end = text.find_first_of(";\"", i);
            if (end == std::string_view::npos)
                break;
            const std::string_view declaration = text.substr(at, end - at);
            if (!parseWidth(text.substr(i + 1, end - i - 1), value) || !safeInSelector(declaration))
                continue;
            // The semicolon is part of the match, or "stroke-width: 0.2" would also pick
            // "stroke-width: 0.25". A declaration without one ends the attribute, so $= ties it to
            // the end instead.
            selector = text[end] == ';' ? "[style*=\"" + std::string(declaration) + ";\"]"
                                        : "[style$=\"" + std::string(declaration) + "\"]";
        }
        // A zero width paints nothing, and widening it would make an invisible outline appear.
        if (value > 0 && seen.insert(selector).second)
            m_widths.push_back({std::move(selector), value});
    }
    std::sort(m_widths.begin(), m_widths.end(),
              [](const Width& a, const Width& b) { return a.value < b.value; });
}

double HairlineStyle::pixelSize(double scale) {
    // At a scale of 0.25 a pixel covers 4 user units. A scale that is no use gives 0, and no
    // positive width is thinner than that.
    return scale > 0 && std::isfinite(scale) ? 1 / scale : 0;
}

bool HairlineStyle::widens(double scale) const {
    const double pixel = pixelSize(scale);
    // Outlines that state no width are one user unit wide, thinner than a pixel below the natural size.
    return pixel > 1 || (!m_widths.empty() && m_widths.front().value < pixel);
}

std::string HairlineStyle::stylesheet(double scale, double reach) const {
    const double pixel = pixelSize(scale);
    std::string sheet;
    // At a scale of 2 a pixel is 0.5 units: a width of 0.2 is set to 0.5, while 0.7 is restated as
    // 0.7.
    auto rule = [&](const std::string& selector, double width) {
        sheet += selector +
                 " { stroke-width: " + document::SvgPageSource::formatLength(std::max(width, pixel)) +
                 " !important; }\n";
    };
    for (const Width& width : m_widths) {
        if (width.value >= reach)
            break;
        rule(width.selector, width.value);
    }
    // The default width of 1 falls below reach here, so outlines that state no width need a rule
    // too, even if the present pixel is smaller than 1.
    if (reach > 1)
        rule(":not([style*=\"stroke-width\"]):not([stroke-width])", 1);
    return sheet;
}

} // namespace pictavo::render
