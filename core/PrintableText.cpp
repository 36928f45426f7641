/*
 * Copies at most the first `most` bytes, with '?' in place of control characters such as newline
 * and escape.
 */
#include "PrintableText.h"

#include <algorithm>

namespace pictavo {

std::string printable(std::string_view text, std::size_t most) {
    std::string out;
    // The 3 is the length of "…" in UTF-8.
    out.reserve(std::min(text.size(), most) + 3);
    for (const char c : text.substr(0, most))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() > most)
        out += "…";
    return out;
}

} // namespace pictavo
