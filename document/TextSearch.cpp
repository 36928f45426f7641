/*
 * Finds text by folding both the lines and the pattern to one plain form and comparing bytes. The
 * constructor folds each line once into m_lines, in page, object and line order, and find walks
 * them in that order without changing them. Folding can change how many bytes a character takes,
 * so fold also records where each folded byte came from, and find uses this to report matches as
 * code points of the original line.
 */
#include "document/TextSearch.h"

#include <glib.h>

namespace pictavo::document {

namespace {

void appendUtf8(std::string& out, gunichar c) {
    char buffer[8];
    const int length = g_unichar_to_utf8(c, buffer);
    out.append(buffer, static_cast<std::size_t>(length));
}

} // namespace

std::string TextSearch::fold(std::string_view text, std::vector<std::uint32_t>* characterAt) {
    std::string out;
    out.reserve(text.size());
    if (characterAt)
        characterAt->clear();
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        const std::size_t before = out.size();
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++at;
        } else {
            const gunichar c =
                g_utf8_get_char_validated(text.data() + at, static_cast<gssize>(text.size() - at));
            if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
                appendUtf8(out, 0xFFFD);
                // Only one byte is skipped after a bad or cut-off sequence, so reading picks up
                // again at the next valid character.
                ++at;
            } else {
                at = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
                gunichar decomposed[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
                // Compatibility decomposition also splits ligatures: "ﬁ" becomes "f" and "i", both
                // mapped to the same character, so a search for "i" marks the whole ligature.
                const gsize count = g_unichar_fully_decompose(c, TRUE, decomposed, G_N_ELEMENTS(decomposed));
                for (gsize i = 0; i < count; ++i)
                    if (!g_unichar_ismark(decomposed[i]))
                        appendUtf8(out, g_unichar_tolower(decomposed[i]));
            }
        }
        // A lone combining mark folds to nothing and adds no entry here, yet the loop still gives
        // it an index, which keeps later indexes in step with the line's code points.
        if (characterAt)
            characterAt->insert(characterAt->end(), out.size() - before, index);
    }
    if (characterAt)
        characterAt->push_back(index);
    return out;
}

TextSearch::TextSearch(const PageText& text) {
    for (std::size_t p = 0; p < text.pageCount(); ++p) {
        const auto& objects = text.pages()[p].objects;
        for (std::size_t o = 0; o < objects.size(); ++o)
            for (std::size_t l = 0; l < objects[o].lines.size(); ++l) {
                Line line{p, o, l, {}, {}};
                line.folded = fold(objects[o].lines[l].text, &line.characterAt);
                const std::string& original = objects[o].lines[l].text;
                // Both tests are needed: "ж" folds to as many bytes as it had, but is one
                // character in two bytes. When both hold, byte offsets equal character indexes and
                // the map can go.
                if (line.folded.size() == original.size() && line.characterAt.back() == original.size())
                    line.characterAt.clear();
                m_lines.push_back(std::move(line));
            }
    }
}

TextSearch::Result TextSearch::find(std::string_view pattern, const std::atomic<bool>* cancel,
                                    std::size_t limit) const {
    Result result;
    // The first characters of a long pattern, never half of one.
    std::size_t characters = 0, cut = 0;
    for (; cut < pattern.size(); ++cut)
        if ((static_cast<unsigned char>(pattern[cut]) & 0xC0) != 0x80 &&
            characters++ == kMaxPatternCharacters)
            break;
    const std::string folded = fold(pattern.substr(0, cut));
    // This also catches a pattern that folds to nothing, such as accents alone; an empty pattern
    // would match at the same place forever in the loop below.
    if (folded.find_first_not_of(" \t") == std::string::npos)
        return result;
    for (const Line& line : m_lines) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        // The search resumes after the whole match, so matches do not overlap: "aa" is found twice
        // in "aaaa", at 0 and 2.
        for (std::size_t at = line.folded.find(folded); at != std::string::npos;
             at = line.folded.find(folded, at + folded.size())) {
            // Checked before storing, so more is set only when a further match really exists;
            // exactly limit matches leave it false.
            if (result.matches.size() >= limit) {
                result.more = true;
                return result;
            }
            const std::size_t end = at + folded.size();
            TextMatch match{line.page, line.object, line.line, at, end};
            if (!line.characterAt.empty()) {
                match.from = line.characterAt[at];
                // The end is exclusive, one past the character of the last matched byte: "fe" in
                // "café" covers folded bytes 2 and 3 and gives 2 to 4.
                match.to = line.characterAt[end - 1] + 1;
            }
            result.matches.push_back(match);
        }
    }
    return result;
}

} // namespace pictavo::document
