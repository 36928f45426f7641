/*
 * Puts folder bookmarks to work on real scratch folders. A bookmark is made from a path, the
 * folder is then left alone, filled, removed, replaced or moved, and resolving must give either
 * the very same path or nothing. The last test gives the same two calls input that names no
 * folder, and pieces of a real bookmark.
 */
#include "settings/FolderBookmark.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pictavo::settings;
using testsupport::ScratchFolder;
namespace fs = std::filesystem;

TEST(FolderBookmark, ResolvesWhileTheFolderStaysWhereItWas) {
    ScratchFolder scratch;
    // Any byte but NUL may be in a folder name, a line feed too.
    const fs::path folder = scratch / "Out\nput";
    fs::create_directory(folder);
    // The path goes in with a slash at its end and must come back without one.
    const auto bookmark = FolderBookmark::create(folder.string() + "/");
    ASSERT_TRUE(bookmark);
    // Starts as true, so the check below fails if resolve leaves the flag unwritten.
    bool stale = true;
    EXPECT_EQ(FolderBookmark::resolve(*bookmark, &stale), folder.string());
    EXPECT_FALSE(stale);
    // Files written into it do not change what it resolves to.
    testsupport::writeFile(folder / "Logo.svg", "x");
    EXPECT_EQ(FolderBookmark::resolve(*bookmark), folder.string());
    EXPECT_TRUE(FolderBookmark::startAccessing(folder.string()));
    FolderBookmark::stopAccessing(folder.string());
}

TEST(FolderBookmark, ResolvesToNothingOnceTheFolderIsGone) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& folder, const fs::path& scratch);
    };
    const Case cases[] = {
        {"removed", [](const fs::path& f, const fs::path&) { fs::remove_all(f); }},
        {"replaced by a file",
         [](const fs::path& f, const fs::path&) {
             fs::remove_all(f);
             testsupport::writeFile(f, "not a folder");
         }},
        {"moved away", [](const fs::path& f, const fs::path& s) { fs::rename(f, s / "Elsewhere"); }},
        {"removed and made again",
         [](const fs::path& f, const fs::path& s) {
             // Another folder takes the old one's place (and perhaps its inode number).
             fs::rename(f, s / "Old");
             // Both folders exist at this moment, so the new one cannot have the old one's inode
             // number.
             fs::create_directory(f);
             fs::remove_all(s / "Old");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scratch folder for each case, since a change may leave a file or a renamed folder
        // behind.
        ScratchFolder scratch;
        const fs::path folder = scratch / "Out";
        fs::create_directory(folder);
        const auto bookmark = FolderBookmark::create(folder.string());
        ASSERT_TRUE(bookmark);
        c.change(folder, scratch.path());
        EXPECT_EQ(FolderBookmark::resolve(*bookmark), std::nullopt);
    }
}

TEST(FolderBookmark, NoBookmarkOfAFileOrNothingAndNoPathFromDamagedData) {
    ScratchFolder scratch;
    testsupport::writeFile(scratch / "file", "x");
    EXPECT_EQ(FolderBookmark::create((scratch / "file").string()), std::nullopt);
    EXPECT_EQ(FolderBookmark::create((scratch / "none").string()), std::nullopt);
    EXPECT_EQ(FolderBookmark::create(""), std::nullopt);

    auto bookmark = *FolderBookmark::create(scratch.path().string());
    // The last two are a real bookmark without its final three bytes and without its first. The
    // scratch folder still exists, so only the damage can make these resolve to nothing.
    for (const Bytes& damaged : {Bytes{}, Bytes{'x', '\n'}, Bytes(bookmark.begin(), bookmark.end() - 3),
                                 Bytes(bookmark.begin() + 1, bookmark.end())})
        EXPECT_EQ(FolderBookmark::resolve(damaged), std::nullopt);
}
