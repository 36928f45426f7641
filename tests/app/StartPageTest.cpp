#include "app/StartPage.h"

#include <gtest/gtest.h>

using pictavo::app::startPageFromOption;

TEST(StartPage, PageNumbersAndWhatIsToldOfTheRest) {
    struct Case {
        const char* value;
        std::size_t number;
        bool warned;
    };
    // A number past the last page is kept: the window opens the last page once it knows how many.
    const Case cases[] = {{"3", 3, false}, {" 99 ", 99, false}, {"0", 1, true},
                          {"-2", 1, true}, {"abc", 1, true},    {"", 1, true}};
    for (const Case& c : cases) {
        const auto page = startPageFromOption(QString::fromUtf8(c.value));
        EXPECT_EQ(page.number, c.number) << c.value;
        EXPECT_EQ(!page.warning.isEmpty(), c.warned) << c.value;
    }
    EXPECT_EQ(startPageFromOption("abc").warning, "--page abc is not a page number; opening at page 1");
}
