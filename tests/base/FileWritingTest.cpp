/*
 * Eight threads each create fifty temporary files in one folder, then the mode of each file found
 * there is compared with the mask read at the start. The mask belongs to the whole process, so a
 * change made by one thread could show in another's files.
 */
#include "base/FileWriting.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace pictavo;
namespace fs = std::filesystem;

// Workers creating files at once must neither change the process's mask
// nor see it changed: every file gets the mode the mask gives.
TEST(FileWriting, ConcurrentTemporaryFilesKeepTheFileCreationMask) {
    // umask returns the old mask only by setting a new one, so it is put back before any thread
    // starts.
    const mode_t before = umask(0);
    umask(before);
    testsupport::ScratchFolder folder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                std::string temp, error;
                int fd = -1;
                ASSERT_TRUE(createTemporaryFileIn(folder.path(), temp, fd, error)) << error;
                ASSERT_TRUE(writeAllAndClose(fd, "x", false, error)) << error;
            }
        });
    for (auto& thread : threads)
        thread.join();
    const mode_t after = umask(before);
    EXPECT_EQ(after, before);
    EXPECT_EQ(fileCreationMask(), before);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        struct stat info;
        ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
        // A mask of 022 expects 0644 here.
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~before) << entry.path();
    }
}
