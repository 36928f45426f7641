/*
 * Checks two path helpers: one is given plain text whose paths need not exist, the other is asked
 * about real items in a scratch folder.
 */
#include "settings/OutputFolderPaths.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using pictavo::settings::OutputFolderPaths;

TEST(OutputFolderPathsTest, ParentPathGoesUpOneFolderAndStopsAtTheRoot) {
    // A doubled slash or one at the end adds no level, so "/a//b" and "/a/b/" both give "/a". A
    // relative path runs out at empty text, not at "/".
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"/a/b", "/a"},  {"/a", "/"}, {"/", "/"},   {"/a/b/", "/a"},
        {"/a//b", "/a"}, {"a", ""},   {"a/b", "a"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputFolderPaths::parentPath(c.path), c.parent) << c.path;
}

TEST(OutputFolderPathsTest, AChosenFileStandsForItsFolderAndAMissingItemForNothing) {
    testsupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "a/b");
    testsupport::writeFile(scratch / "a/b/c.cdr", "x");

    EXPECT_EQ(OutputFolderPaths::folderForChosenItem((scratch / "a/b/c.cdr").string()),
              (scratch / "a/b").string());
    EXPECT_EQ(OutputFolderPaths::folderForChosenItem((scratch / "a/b").string()), (scratch / "a/b").string());
    EXPECT_EQ(OutputFolderPaths::folderForChosenItem((scratch / "a/gone").string()), std::nullopt);
    EXPECT_EQ(OutputFolderPaths::folderForChosenItem(""), std::nullopt);
}
