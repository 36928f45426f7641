/*
 * Makes foreign text fit to display in one walk from left to right. ASCII bytes are judged on
 * their own; from 0x80 up, sequenceLength says how many bytes belong together, and these are
 * copied whole or replaced by one '?'.
 */
#include "base/PrintableText.h"

namespace pictavo {

namespace {

// The length of the UTF-8 sequence at the start of text, or 0 when it is none (or not whole).
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    // 0xc0 and 0xc1 could start only overlong two-byte forms, so they give 0, as does a stray
    // continuation byte.
    const std::size_t length = first >= 0xf0 && first <= 0xf4 ? 4 : first >= 0xe0 ? 3 : first >= 0xc2 ? 2 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
    // Overlong forms and surrogates are not UTF-8.
    if ((first == 0xe0 && byte(1) < 0xa0) || (first == 0xed && byte(1) >= 0xa0) ||
        (first == 0xf0 && byte(1) < 0x90) || (first == 0xf4 && byte(1) >= 0x90))
        return 0;
    return length;
}

} // namespace

std::string printableText(std::string_view text, std::size_t most) {
    const std::string_view shown = text.substr(0, most);
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size();) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c < 0x80) {
            out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(shown.substr(i));
        // U+0080 to U+009F are written c2 80 to c2 9f: c2 85 becomes one '?', while c2 a0 is kept.
        // A length of 2 ensures that the second byte exists.
        const bool c1 = length == 2 && c == 0xc2 && static_cast<unsigned char>(shown[i + 1]) < 0xa0;
        if (length == 0 || c1) {
            out += '?';
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(shown.substr(i, length));
        i += length;
    }
    if (text.size() > most)
        out += "…";
    return out;
}

} // namespace pictavo
