// Folders of a killed run are reclaimed by the next; nothing else is.
#include "base/LockedFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pictavo;
namespace fs = std::filesystem;

TEST(LockedFolder, OnlyAbandonedFoldersOfOurNamingAreReclaimed) {
    testsupport::ScratchFolder scratch;
    const std::string prefix = ".pictavo-worker-";

    // One this process holds, and one held by a child that still runs.
    LockedFolder held = LockedFolder::make(scratch.path(), prefix);
    ASSERT_TRUE(held);
    EXPECT_EQ(fs::status(held.path()).permissions(), fs::perms::owner_all);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        LockedFolder childs = LockedFolder::make(scratch.path(), prefix + "child-");
        [[maybe_unused]] const auto told = ::write(ready[1], childs.path().c_str(), childs.path().size());
        ::close(ready[1]);
        ::pause();
        _exit(0);
    }
    ::close(ready[1]);
    char childPath[4096] = {};
    ASSERT_GT(::read(ready[0], childPath, sizeof childPath - 1), 0);
    ::close(ready[0]);

    // Left by a run that was killed: made, filled, and nobody holds its lock.
    std::string abandoned;
    {
        LockedFolder gone = LockedFolder::make(scratch.path(), prefix);
        abandoned = gone.path();
    }
    testsupport::writeFile(fs::path(abandoned) / "partial.svg", "<svg");

    // Not ours to take: other names, a file, a link to a folder elsewhere that is named as ours.
    testsupport::ScratchFolder elsewhere;
    testsupport::writeFile(elsewhere / "keep", "x");
    const struct {
        const char* name;
        const char* what;
    } others[] = {{".pictavo-worker-abc", "folder"},    {".pictavo-worker-abcdefg", "folder"},
                  {".pictavo-worker-ab-def", "folder"}, {"pictavo-worker-abcdef", "folder"},
                  {".pictavo-worker-filexx", "file"},   {".pictavo-worker-linkxx", "link"}};
    for (const auto& other : others) {
        const fs::path path = scratch / other.name;
        if (std::string(other.what) == "folder")
            fs::create_directory(path);
        else if (std::string(other.what) == "file")
            testsupport::writeFile(path, "x");
        else
            fs::create_directory_symlink(elsewhere.path(), path);
    }

    EXPECT_EQ(LockedFolder::reclaimAbandoned(scratch.path(), prefix), 1u);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::is_directory(held.path()));
    for (const auto& other : others)
        EXPECT_TRUE(fs::exists(fs::symlink_status(scratch / other.name))) << other.name;
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));

    // The child's folder goes once the child has ended, however it ended.
    EXPECT_EQ(LockedFolder::reclaimAbandoned(scratch.path(), prefix + "child-"), 0u);
    EXPECT_TRUE(fs::is_directory(childPath));
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    EXPECT_EQ(LockedFolder::reclaimAbandoned(scratch.path(), prefix + "child-"), 1u);
    EXPECT_FALSE(fs::exists(childPath));

    // A folder that cannot be made says why.
    EXPECT_FALSE(LockedFolder::make((scratch / "missing").string(), prefix));
    EXPECT_EQ(errno, ENOENT);
}
