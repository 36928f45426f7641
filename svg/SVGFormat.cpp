/*
 * Turns numbers and text into characters that can go straight into SVG markup, whatever the
 * process's locale. A length is brought to inches by toInches, multiplied by 72 and written in
 * points with four decimals. Text is checked one UTF-8 sequence at a time, and its original bytes
 * are copied once the decoded value passes. The functions share no state: the append ones add to
 * the caller's string, the others return a new one.
 */
#include "svg/SVGFormat.h"

#include <librevenge/librevenge.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace DrawingSVG {

void appendNumber(std::string& out, double value) {
    if (value > -0.0001 && value < 0.0001)
        value = 0.0;
    // std::to_chars never looks at the locale, unlike printf.
    char buffer[400];
    // The largest double has 309 digits before the point, so with sign, point and four decimals it
    // still fits the 400 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (result.ec != std::errc())
        return;
    out.append(buffer, result.ptr);
}

std::string formatNumber(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string formatGeneral(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

double toInches(const librevenge::RVNGProperty& property) {
    const double value = property.getDouble();
    // 36 points and 720 twips both give 0.5.
    switch (property.getUnit()) {
    case librevenge::RVNG_POINT:
        return value / 72.0;
    case librevenge::RVNG_TWIP:
        return value / 1440.0;
    default:
        return value;
    }
}

void appendLength(std::string& out, const librevenge::RVNGProperty& property) {
    appendNumber(out, 72.0 * toInches(property));
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence starting with lead byte c, or 0 when c cannot start one.
int sequenceLength(unsigned char c) {
    if (c < 0x80)
        return 1;
    // 0x80 to 0xC1 fall through to 0: they are continuation bytes, or leads that could only start
    // overlong forms.
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

bool isXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

} // namespace

void appendEscaped(std::string& out, std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        switch (c) {
        case '&':
            out += "&amp;";
            ++i;
            continue;
        case '<':
            out += "&lt;";
            ++i;
            continue;
        case '>':
            out += "&gt;";
            ++i;
            continue;
        case '"':
            out += "&quot;";
            ++i;
            continue;
        case '\'':
            out += "&apos;";
            ++i;
            continue;
        default:
            break;
        }
        const int len = sequenceLength(c);
        if (len == 1) {
            if (isXmlChar(c))
                out += static_cast<char>(c);
            else
                out += kReplacement;
            ++i;
            continue;
        }
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Only a tail made wholly of continuation bytes counts as cut off. E2 82 at the end stops
        // the copy, while E2 41 falls through and gives U+FFFD followed by "A".
        if (i + len > n) {
            // A sequence that would run past the end ends the copy.
            bool continuationsSoFar = true;
            for (std::size_t k = i + 1; k < n; ++k)
                continuationsSoFar = continuationsSoFar && (s[k] & 0xC0) == 0x80;
            if (continuationsSoFar)
                return;
        }
        // Strips the length marker from the lead byte: E2 82 AC starts as 2, then becomes 0x82 and
        // finally 0x20AC.
        std::uint32_t cp = c & (0xFF >> (len + 1));
        bool valid = i + len <= n;
        for (int k = 1; valid && k < len; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Reject overlong forms, surrogates and code points XML forbids.
        if (valid && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                      (cp >= 0xD800 && cp <= 0xDFFF) || !isXmlChar(cp)))
            valid = false;
        if (!valid) {
            out += kReplacement;
            // Steps over one byte, not the whole sequence, so a good character right behind a bad
            // lead survives. The surrogate ED A0 80 therefore gives three replacements.
            ++i;
            continue;
        }
        out.append(text.data() + i, len);
        i += len;
    }
}

std::string escapeXML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

} // namespace DrawingSVG
