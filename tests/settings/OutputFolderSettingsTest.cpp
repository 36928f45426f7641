/*
 * Runs the output folder actions on a scratch settings store and reads the keys back after each.
 * Choosing stores the path, the folder's own name and a bookmark; clearing puts the placeholder
 * back and drops the bookmark, after which nothing resolves. Reset takes its values from a
 * defaults file that the fixture names in an environment variable, so two fixtures must not be
 * alive at once.
 */
#include "settings/OutputFolderSettings.h"
#include "settings/FolderBookmark.h"
#include "settings/PropertyList.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pictavo::settings;
using testsupport::ScratchFolder;
namespace fs = std::filesystem;

namespace {
const std::string kPlaceholder(kPlaceholderFolderText);

// A store on a scratch file whose defaults file names the scratch folder's
// defaultFolder for reset to defaults.
struct StoreFixture {
    explicit StoreFixture(const std::string& defaultFolder) : store((scratch / "settings.plist").string()) {
        // The folder is only named here, not made; a test that needs it on disk creates it.
        const std::string defaultPath = (scratch / defaultFolder).string();
        const auto defaults = scratch / "Defaults.plist";
        testsupport::writeFile(defaults,
                               PropertyList::serialize({{std::string(kDefaultOutputFolder), defaultPath},
                                                        {std::string(kDFolder), kPlaceholder}}));
        setenv("PICTAVO_DEFAULTS_FILE", defaults.c_str(), 1);
    }
    // The variable belongs to the whole process and would otherwise still name this fixture's file
    // in later tests.
    ~StoreFixture() { unsetenv("PICTAVO_DEFAULTS_FILE"); }
    // Must stay above store: members are built in this order, and the store's path is taken from
    // scratch.
    ScratchFolder scratch;
    UserDefaults store;
};
} // namespace

TEST(OutputFolderSettings, ChoosingThenClearingTheFolder) {
    StoreFixture f("none");
    const fs::path out = f.scratch / "a" / "Out";
    fs::create_directories(out);
    EXPECT_EQ(OutputFolderSettings::resolve(f.store), std::nullopt);

    EXPECT_EQ(OutputFolderSettings::choose(f.store, out.string()), out.string());
    EXPECT_EQ(f.store.stringForKey(kDFolder), out.string());
    EXPECT_EQ(f.store.stringForKey(kONLYFolder), "Out");
    EXPECT_EQ(OutputFolderSettings::resolve(f.store), out.string());

    // A file chosen stands for its folder, bookmark included.
    testsupport::writeFile(out / "Logo.cdr", "x");
    EXPECT_EQ(OutputFolderSettings::choose(f.store, (out / "Logo.cdr").string()), out.string());
    EXPECT_EQ(OutputFolderSettings::resolve(f.store), out.string());
    // Something that is not there changes nothing.
    EXPECT_EQ(OutputFolderSettings::choose(f.store, (out / "gone").string()), std::nullopt);
    EXPECT_EQ(f.store.stringForKey(kDFolder), out.string());

    // A value of its own shows that the batch form's clearing leaves this key alone, while the
    // sheet form's clearing further down overwrites it.
    f.store.setString(kOLDFolder, "   old");
    OutputFolderSettings::clearBatchForm(f.store);
    EXPECT_EQ(f.store.stringForKey(kDFolder), kPlaceholder);
    EXPECT_EQ(f.store.stringForKey(kOLDFolder), "   old");
    EXPECT_EQ(f.store.dataForKey(kBookmark), std::nullopt);

    // Chosen again because the batch clearing has removed the bookmark, and the sheet clearing
    // needs one to drop.
    OutputFolderSettings::choose(f.store, out.string());
    OutputFolderSettings::clearSheetForm(f.store);
    for (auto key : {kDFolder, kOLDFolder, kNEWFolder})
        EXPECT_EQ(f.store.stringForKey(key), kPlaceholder);
    EXPECT_EQ(f.store.dataForKey(kBookmark), std::nullopt);
    EXPECT_EQ(OutputFolderSettings::resolve(f.store), std::nullopt);
}

TEST(OutputFolderSettings, ResetToDefaultsBookmarksTheDefaultFolder) {
    StoreFixture f("Pictures");
    const fs::path fallback = f.scratch / "Pictures";
    fs::create_directory(fallback);
    // The first two values must go back to their defaults; the copy switch and the preferences
    // folder must outlive the reset.
    f.store.setInteger(kTotalFile, 48);
    f.store.setInteger(kFormat, kFormatPDF);
    f.store.setInteger(kCopyFilesToFolder, 1);
    f.store.setString(kOutputFolder, "/prefs");
    OutputFolderSettings::resetToDefaults(f.store);
    EXPECT_EQ(f.store.integerForKey(kTotalFile), 0);
    EXPECT_EQ(f.store.integerForKey(kFormat), kFormatSVG);
    // Text and bookmark differ after a reset: the key shows the placeholder while the bookmark
    // leads to the default folder.
    EXPECT_EQ(f.store.stringForKey(kDFolder), kPlaceholder);
    EXPECT_EQ(OutputFolderSettings::resolve(f.store), fallback.string());
    EXPECT_EQ(f.store.integerForKey(kCopyFilesToFolder), 1);
    EXPECT_EQ(f.store.stringForKey(kOutputFolder), "/prefs");

    // A default folder that does not exist leaves no bookmark.
    fs::remove(fallback);
    // The first reset's bookmark is still stored here, so this reset has to remove it, not just
    // write none.
    OutputFolderSettings::resetToDefaults(f.store);
    EXPECT_EQ(f.store.dataForKey(kBookmark), std::nullopt);
}
