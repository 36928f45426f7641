// Text from a worker or a folder on its way to a terminal.
#include "base/PrintableText.h"

#include <gtest/gtest.h>

using pictavo::printableText;

TEST(PrintableText, ControlCharactersNeverReachTheTerminal) {
    // In these cases one control byte gives one question mark, while UTF-8 letters pass whole. A
    // limit of 3 cuts abcdef to abc and an ellipsis, but leaves abc alone. The NUL case passes its
    // length, since a plain literal would end at the NUL.
    const struct {
        std::string text;
        std::size_t most;
        std::string expected;
    } cases[] = {
        {"plain words, «UTF-8» too", 100, "plain words, «UTF-8» too"},
        {"\x1b]0;title\x07 and \x1b[2J", 100, "?]0;title? and ?[2J"},
        {"line\nfeed\rtab\tdel\x7f", 100, "line?feed?tab?del?"},
        {std::string("nul\0here", 8), 100, "nul?here"},
        {"abcdef", 3, "abc…"},
        {"abc", 3, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text, c.most), c.expected) << c.text;
}
