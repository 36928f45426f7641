// Where drawings were left: found again for the same file, forgotten for a changed one, the last page for
// one that has lost pages, the most recent hundred kept, a damaged value read as far as it goes.
#include "settings/RememberedPlaces.h"
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace pictavo::settings;

namespace {

// The default size and time let two calls with one path describe the same unchanged file; passing
// another value for either makes it a changed one.
DrawingFile file(const std::string& path, std::uint64_t size = 1000, std::int64_t modified = 42) {
    return {path, size, modified};
}

// No field is zero or false, so one that came back as zero would fail the comparison.
const Place kPlace{5, 12.5, 300.25, -75, 2, true};

} // namespace

TEST(RememberedPlaces, TheSameFileOpensWhereItWasLeft) {
    UserDefaults store("");
    RememberedPlaces places(store);
    places.remember(file("/d/a.cdr"), kPlace);
    // The byte 0x1f also separates the fields of a stored entry. The path is the last field, so it
    // can hold that byte and still be read whole.
    places.remember(file("/d/odd\x1f name.cdr"), Place{1, 0, 0, 0, 0, false});
    EXPECT_EQ(places.find(file("/d/a.cdr"), 9), kPlace);
    EXPECT_EQ(places.find(file("/d/odd\x1f name.cdr"), 9)->page, 1u) << "a separator in the path";

    struct Case {
        DrawingFile asNow;
        std::size_t pages;
        // Counted from zero: page 5 of a drawing that now has 2 pages becomes 1, its last. With 0
        // pages there is no page to go to, so nothing is found.
        std::optional<std::size_t> page;
    };
    const std::vector<Case> cases{
        {file("/d/a.cdr", 1001), 9, std::nullopt},     // changed size
        {file("/d/a.cdr", 1000, 43), 9, std::nullopt}, // changed time
        {file("/d/b.cdr"), 9, std::nullopt},           // never opened
        {file("/d/a.cdr"), 2, 1u},                     // shrunk to 2 pages: page 2
        {file("/d/a.cdr"), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = places.find(c.asNow, c.pages);
        EXPECT_EQ(found.has_value(), c.page.has_value()) << c.asNow.path << " " << c.asNow.size;
        // If just one of them has a value, the check above has already failed; this keeps the
        // empty one from being read.
        if (found && c.page)
            EXPECT_EQ(found->page, *c.page);
    }
    // Remembering again replaces the drawing's place and puts it first.
    places.remember(file("/d/a.cdr", 7), Place{});
    // Two entries, not three: the path alone decides what is replaced, so the new size of 7 leaves
    // no older entry beside it.
    const auto entries = places.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].file, file("/d/a.cdr", 7));
    EXPECT_EQ(entries[0].place, Place{});
}

TEST(RememberedPlaces, KeepsTheHundredMostRecentAcrossStores) {
    const auto path = std::filesystem::temp_directory_path() / "pictavo-places-test.plist";
    // A file left by a run that broke off would add its own entries to the list.
    std::filesystem::remove(path);
    {
        // This store ends with the block, before the second one reads the file.
        UserDefaults store(path.string());
        RememberedPlaces places(store);
        for (int i = 0; i < 130; ++i)
            places.remember(file("/d/" + std::to_string(i) + ".cdr"),
                            Place{std::size_t(i), 0, 0, 0, 0, false});
    }
    UserDefaults reread(path.string());
    RememberedPlaces places(reread);
    const auto entries = places.entries();
    ASSERT_EQ(entries.size(), RememberedPlaces::kMaximum);
    // Of 0 to 129 the latest hundred stay, 129 down to 30, so 29 is the first one lost.
    EXPECT_EQ(entries.front().file.path, "/d/129.cdr");
    EXPECT_EQ(entries.back().file.path, "/d/30.cdr");
    EXPECT_FALSE(places.find(file("/d/29.cdr"), 200));
    // 200 pages is more than any page stored here, so the page comes back as it was and not
    // lowered to the last.
    EXPECT_EQ(places.find(file("/d/77.cdr"), 200)->page, 77u);
    std::filesystem::remove(path);
}

TEST(RememberedPlaces, ReadsADamagedValueAsFarAsItGoes) {
    UserDefaults store("");
    // Size, time, the six fields of the place, then the path. The literals are split because a hex
    // escape takes in every hex digit after it: "\x1f20" would be read as one character.
    const std::string good = "10\x1f"
                             "20\x1f"
                             "3\x1f"
                             "1.5\x1f"
                             "2\x1f"
                             "25\x1f"
                             "0\x1f"
                             "0\x1f/d/good.cdr";
    // NUL separates the entries: text without fields, a time that is no number, 70000 bytes
    // without a separator, a "nan", then one good entry twice. A bad entry is skipped without
    // ending the reading, and the repeat counts once, which leaves a single entry.
    const std::string value = std::string("garbage") + '\0' +
                              "1\x1fx\x1f"
                              "3\x1f"
                              "1\x1f"
                              "2\x1f"
                              "25\x1f"
                              "0\x1f"
                              "0\x1f/d/bad.cdr" +
                              '\0' + std::string(70000, 'a') + '\0' +
                              "1\x1f"
                              "2\x1f"
                              "3\x1f"
                              "nan\x1f"
                              "2\x1f"
                              "25\x1f"
                              "0\x1f"
                              "0\x1f/d/nan.cdr" +
                              '\0' + good + '\0' + good;
    store.setData(kViewerPlaces, Bytes(value.begin(), value.end()));
    RememberedPlaces places(store);
    const auto entries = places.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].file, file("/d/good.cdr", 10, 20));
    EXPECT_EQ(entries[0].place, (Place{3, 1.5, 2, 25, 0, false}));
}

TEST(RememberedPlaces, ALookAtAFileOnDisk) {
    const auto path = std::filesystem::temp_directory_path() / "pictavo-places-file.cdr";
    // The unnamed stream closes at the end of this statement, so all five bytes are in the file
    // before its size is looked up.
    std::ofstream(path) << "12345";
    const auto found = DrawingFile::at(path.string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, 5u);
    EXPECT_GT(found->modified, 0);
    std::filesystem::remove(path);
    EXPECT_FALSE(DrawingFile::at(path.string()));
    EXPECT_FALSE(DrawingFile::at(std::filesystem::temp_directory_path().string())) << "a folder";
}
