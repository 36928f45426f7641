/*
 * Adds, removes and clears recent drawings and reads the list back, checking its order, its limit
 * and that no path appears twice. The list is kept in the store as one data value with NUL between
 * the paths. One test writes that value by hand to show that reading applies the same rules as
 * adding.
 */
#include "settings/RecentDrawings.h"
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using pictavo::settings::RecentDrawings;
using pictavo::settings::UserDefaults;
using Paths = std::vector<std::string>;

TEST(RecentDrawings, KeepsTheLastTenNewestFirstWithoutDuplicates) {
    UserDefaults store("");
    RecentDrawings recent(store);
    for (int i = 1; i <= 12; ++i)
        recent.add("/d/" + std::to_string(i) + ".cdr");
    Paths expected;
    // Twelve are added and ten kept, so 12 down to 3 remain and 1 and 2 have dropped off.
    for (int i = 12; i >= 3; --i)
        expected.push_back("/d/" + std::to_string(i) + ".cdr");
    EXPECT_EQ(recent.paths(), expected);

    // Opening one again moves it to the top; the list neither grows nor loses another.
    recent.add("/d/5.cdr");
    const Paths after = recent.paths();
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after.front(), "/d/5.cdr");
    EXPECT_EQ(std::count(after.begin(), after.end(), "/d/5.cdr"), 1);
    EXPECT_EQ(after[1], "/d/12.cdr");
    EXPECT_EQ(after.back(), "/d/3.cdr");
}

TEST(RecentDrawings, PathsWithAnyCharacterSurviveTheSettingsFile) {
    UserDefaults store("");
    RecentDrawings recent(store);
    const Paths odd = {"/a/new\nline.cdr", "/b/tab\tand space.cdr", "/c/ümlaut & amp.cdr"};
    // Added from last to first: the newest comes first in the list, which then reads in the order
    // of odd.
    for (auto it = odd.rbegin(); it != odd.rend(); ++it)
        recent.add(*it);
    EXPECT_EQ(recent.paths(), odd);
    // A NUL would split a path into two; such a path is not taken.
    recent.add(std::string("/x\0y.cdr", 8));
    EXPECT_EQ(recent.paths(), odd);
    recent.add("");
    EXPECT_EQ(recent.paths(), odd);
}

TEST(RecentDrawings, AHandEditedListIsReadAsAddKeepsIt) {
    UserDefaults store("");
    // A repeated path and some empty entries come before twenty more paths. Reading skips both, so
    // "/n0" directly follows "/a.cdr" and the ten places end at "/n8".
    std::string raw = "/a.cdr";
    raw += '\0';
    raw += "/a.cdr";
    raw += '\0';
    raw += '\0';
    for (int i = 0; i < 20; ++i) {
        raw += '\0';
        raw += "/n" + std::to_string(i);
    }
    store.setData(pictavo::settings::kRecentDrawings, pictavo::settings::Bytes(raw.begin(), raw.end()));
    const Paths paths = RecentDrawings(store).paths();
    ASSERT_EQ(paths.size(), RecentDrawings::kMaximum);
    EXPECT_EQ(paths[0], "/a.cdr");
    EXPECT_EQ(paths[1], "/n0");
}

TEST(RecentDrawings, RemoveAndClear) {
    UserDefaults store("");
    RecentDrawings recent(store);
    recent.add("/a.cdr");
    recent.add("/b.cdr");
    recent.remove("/a.cdr");
    EXPECT_EQ(recent.paths(), Paths{"/b.cdr"});
    recent.clear();
    EXPECT_TRUE(recent.paths().empty());
}
