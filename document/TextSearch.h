// Finding words in a drawing's text the way document viewers do: case and accents ignored ("Cafe"
// finds "café" and "CAFÉ"), matches in reading order, page by page, each inside one line. Toolkit-free;
// the viewer runs it off its GUI thread.
#pragma once

#include "document/PageText.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

struct TextMatch {
    std::size_t page = 0;
    std::size_t object = 0; // in the page's reading order
    std::size_t line = 0;
    std::size_t from = 0; // code points into the line: [from, to)
    std::size_t to = 0;
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

class TextSearch {
  public:
    // What a search reads of what it is asked: the first characters of a longer pattern.
    static constexpr std::size_t kMaxPatternCharacters = 10000;
    // A search stops counting here and says there are more.
    static constexpr std::size_t kMaxMatches = 100000;

    // Folds every line once, for all the searches that follow.
    explicit TextSearch(const PageText& text);

    struct Result {
        std::vector<TextMatch> matches;
        bool more = false;      // stopped at the limit
        bool cancelled = false; // cancel was set before it finished
    };
    // Every match of pattern, in reading order (none for a pattern of blanks). cancel, looked at between
    // lines, may be null.
    Result find(std::string_view pattern, const std::atomic<bool>* cancel = nullptr,
                std::size_t limit = kMaxMatches) const;

    // Lower case without accents, as matching compares; characterAt, when given, gets for each byte
    // of the result the index of the character of text it came from, and one more entry: the count of
    // characters. Bytes that are not UTF-8 count as one character each.
    static std::string fold(std::string_view text, std::vector<std::uint32_t>* characterAt = nullptr);

  private:
    struct Line {
        std::size_t page, object, line;
        std::string folded;
        // Empty when every byte of folded is its own character of the line (ASCII text).
        std::vector<std::uint32_t> characterAt;
    };
    std::vector<Line> m_lines;
};

} // namespace pictavo::document
