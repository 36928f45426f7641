#include "settings/UserDefaults.h"
#include "settings/PropertyList.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPaths.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace pictavo::settings;
using testsupport::ScratchFolder;

namespace {
std::string countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return std::to_string(n);
}

const std::string kShippedDefaults = PICTAVO_DEFAULTS_PLIST;
} // namespace

// Reads take the user's value, else the registration's (start-up or defaults
// file), else the empty value of the read.
TEST(UserDefaults, UserValueOverRegistrationOverDefaultsFileOverEmpty) {
    ScratchFolder folder;
    testsupport::writeFile(
        folder / "Defaults.plist",
        PropertyList::serialize({{"format", 1}, {"DFolder", "/from/file"}, {"TotalFile", 7}}));
    UserDefaults store((folder / "settings.plist").string());
    store.registerStartupDefaults();
    ASSERT_TRUE(store.registerDefaultsFile((folder / "Defaults.plist").string()));
    store.registerDefaults({{"TotalFile", 9}});
    store.setString(kDFolder, "/from/user");

    EXPECT_EQ(store.stringForKey(kDFolder), "/from/user");
    EXPECT_EQ(store.integerForKey(kFormat), 1);
    EXPECT_EQ(store.integerForKey(kTotalFile), 9); // later registration wins within the domain
    EXPECT_TRUE(store.boolForKey(kShouldRunFirst));
    // Neither domain: the empty values.
    EXPECT_EQ(store.integerForKey(kCopyFilesToFolder), 0);
    EXPECT_EQ(store.stringForKey(kOutputFolder), std::nullopt);
    EXPECT_EQ(store.dataForKey(kBookmark), std::nullopt);
    EXPECT_EQ(store.objectForKey(kONLYFolder), std::nullopt);

    // Removing the user's value uncovers the registered one; registering the
    // file again does not bring back a value the user overrode since.
    store.setInteger(kFormat, 0);
    store.registerDefaultsFile((folder / "Defaults.plist").string());
    EXPECT_EQ(store.integerForKey(kFormat), 0);
    store.removeObject(kFormat);
    EXPECT_EQ(store.integerForKey(kFormat), 1);
    // A user value of another type is not passed over for the registered one.
    store.setData(kDFolder, Bytes{1, 2});
    EXPECT_EQ(store.stringForKey(kDFolder), std::nullopt);
}

TEST(UserDefaults, ReadsConvertBetweenTypes) {
    UserDefaults store("");
    struct Case {
        SettingsValue value;
        std::int64_t integer;
        bool flag;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {SettingsValue(1), 1, true, "1"},
        {SettingsValue(0), 0, false, "0"},
        {SettingsValue("12abc"), 12, true, "12abc"},
        {SettingsValue("  -3"), -3, true, "  -3"},
        {SettingsValue("YES"), 0, true, "YES"},
        {SettingsValue("no"), 0, false, "no"},
        {SettingsValue(true), 1, true, "1"},
        {SettingsValue(2.75), 2, true, "2.75"},
        {SettingsValue(Bytes{1}), 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        store.setObject("k", c.value);
        SCOPED_TRACE(c.text.value_or("(data)"));
        EXPECT_EQ(store.integerForKey("k"), c.integer);
        EXPECT_EQ(store.stringForKey("k"), c.text);
        EXPECT_EQ(store.boolForKey("k"), c.flag);
    }
    // Reading real numbers never depends on the locale's decimal point.
    store.setString("k", "2.5");
    EXPECT_DOUBLE_EQ(store.doubleForKey("k"), 2.5);
}

// Every type, and texts that XML cannot hold as they are (a Linux folder name
// may be any bytes), come back from the file in a second store.
TEST(UserDefaults, ValuesPersistAcrossStoresOnTheSameFile) {
    ScratchFolder folder;
    const std::string file = (folder / "deeper" / "pictavo" / "settings.plist").string();
    const std::string oddPath = std::string("/tmp/Ou\xff\x01t\r\n & <x>");
    {
        UserDefaults store(file);
        store.setInteger(kFormat, 1);
        store.setInteger(kTotalFile, -5);
        store.setBool(kShouldRunFirst, false);
        store.setDouble("ratio", 0.1);
        store.setString(kDFolder, oddPath);
        store.setString(kOLDFolder, "");
        store.setData(kBookmark, Bytes{0, 255, 10, 13});
        store.setString(kONLYFolder, "gone");
        store.removeObject(kONLYFolder);
        EXPECT_TRUE(store.synchronize());
    }
    UserDefaults again(file);
    EXPECT_EQ(again.integerForKey(kFormat), 1);
    EXPECT_EQ(again.integerForKey(kTotalFile), -5);
    EXPECT_EQ(again.objectForKey(kShouldRunFirst), SettingsValue(false));
    EXPECT_EQ(again.objectForKey("ratio"), SettingsValue(0.1));
    EXPECT_EQ(again.stringForKey(kDFolder), oddPath);
    EXPECT_EQ(again.stringForKey(kOLDFolder), "");
    EXPECT_EQ(again.dataForKey(kBookmark), (Bytes{0, 255, 10, 13}));
    EXPECT_EQ(again.objectForKey(kONLYFolder), std::nullopt);
    // The registration domain is never written.
    again.registerDefaults({{"volatile", 1}});
    again.setInteger(kFormat, 0);
    EXPECT_EQ(UserDefaults(file).objectForKey("volatile"), std::nullopt);
}

TEST(UserDefaults, CorruptFileStartsEmptyReportedOnceAndKeptAside) {
    ScratchFolder folder;
    const auto file = folder / "settings.plist";
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>format</key><integer>1";
    const std::string notOurs = "<plist><dict><key>format</key><date>2020</date></dict></plist>";
    for (const std::string& bytes : {damaged, notOurs, std::string("\0\0\0", 3)}) {
        testsupport::writeFile(file, bytes);
        testing::internal::CaptureStderr();
        UserDefaults store(file.string());
        EXPECT_EQ(store.objectForKey(kFormat), std::nullopt);
        store.setInteger(kTotalFile, 1);
        store.setInteger(kTotalFile, 2);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(log, "cannot be read"), "1") << log;
        // The unreadable file is kept for a look; the new one holds the new values.
        EXPECT_EQ(testsupport::readFile(file.string() + ".corrupt"), bytes);
        EXPECT_EQ(UserDefaults(file.string()).integerForKey(kTotalFile), 2);
    }
}

// The batch run reads while a window writes: every read sees a whole old or new value.
TEST(UserDefaults, ConcurrentReadsSeeOldOrNewValues) {
    ScratchFolder folder;
    UserDefaults store((folder / "settings.plist").string());
    const std::string longA(300, 'a'), longB(500, 'b');
    store.setInteger(kFormat, 0);
    store.setString(kDFolder, longA);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done) {
                const auto format = store.integerForKey(kFormat);
                const auto text = store.stringForKey(kDFolder);
                const auto bytes = store.dataForKey(kBookmark);
                if ((format != 0 && format != 1) || !text || (*text != longA && *text != longB) ||
                    (bytes && bytes->size() != 64))
                    ++bad;
                ++reads;
            }
        });
    for (int i = 0; i < 200; ++i) {
        store.setInteger(kFormat, i % 2);
        store.setString(kDFolder, i % 2 ? longB : longA);
        if (i % 3)
            store.setData(kBookmark, Bytes(64, static_cast<std::uint8_t>(i)));
        else
            store.removeObject(kBookmark);
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GT(reads, 0);
    // The file holds the last values, not those of an earlier write.
    UserDefaults again(store.filePath());
    EXPECT_EQ(again.integerForKey(kFormat), 1);
    EXPECT_EQ(again.stringForKey(kDFolder), longB);
}

TEST(UserDefaults, ShippedDefaultsFileSuppliesTheFirstRunValues) {
    ScratchFolder folder;
    setenv("PICTAVO_DEFAULTS_FILE", kShippedDefaults.c_str(), 1);
    EXPECT_EQ(SettingsPaths::defaultsFile(), kShippedDefaults);
    UserDefaults store((folder / "settings.plist").string());
    ASSERT_TRUE(store.registerDefaultsFile());
    unsetenv("PICTAVO_DEFAULTS_FILE");
    EXPECT_EQ(store.integerForKey(kFormat), kFormatSVG);
    for (auto key : {kDFolder, kOLDFolder, kNEWFolder})
        EXPECT_EQ(store.stringForKey(key), std::string(kPlaceholderFolderText));
    EXPECT_EQ(store.dataForKey(kBookmark), std::nullopt);
    // Every value in it has the type its key is written with.
    for (const KeyInfo& key : kAllKeys) {
        if (const auto value = store.objectForKey(key.name)) {
            EXPECT_EQ(value->type(), key.type) << key.name;
        }
    }
    // Without the override, a program in the build tree finds the copy beside it.
    EXPECT_FALSE(SettingsPaths::defaultsFile().empty());
}

TEST(UserDefaults, MissingDefaultsFileRegistersNothingAndIsReportedOnce) {
    ScratchFolder folder;
    UserDefaults store("");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.registerDefaultsFile((folder / "none.plist").string()));
    EXPECT_FALSE(store.registerDefaultsFile((folder / "none.plist").string()));
    EXPECT_EQ(countOf(testing::internal::GetCapturedStderr(), "cannot be read"), "1");
    EXPECT_EQ(store.integerForKey(kFormat), 0);
}

TEST(SettingsPaths, UserFileFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/cfg/", 1);
    EXPECT_EQ(SettingsPaths::userSettingsFile(), "/cfg/pictavo/settings.plist");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(SettingsPaths::userSettingsFile(),
              SettingsPaths::homeFolder() + "/.config/pictavo/settings.plist");
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
