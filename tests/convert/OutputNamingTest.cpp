/*
 * Checks how output files get their names: a base taken from the drawing's path, the extension,
 * and a number when the name is taken. The publishing tests share one order of calls: create a
 * temporary file in the target folder, write and close it, then publish it under a free name. One
 * runs this against prepared folders, the other from several threads sharing a folder.
 */
#include "convert/OutputNaming.h"
#include "base/FileWriting.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

using namespace pictavo;
using namespace pictavo::convert;
namespace fs = std::filesystem;

TEST(OutputNaming, BaseNames) {
    // Only the last extension is dropped, so Logo.final.cdr gives Logo.final, and a leading dot
    // does not start an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/Logo.cdr", "Logo"},   {"/a/Logo.final.cdr", "Logo.final"},       {"Logo", "Logo"},
        {"/a/.hidden", ".hidden"}, {"/a b/Ünïcode name.CDR", "Ünïcode name"},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(outputBaseName(path), base) << path;
    EXPECT_EQ(candidateFileName("Logo", 0, "svg"), "Logo.svg");
    EXPECT_EQ(candidateFileName("Logo", 2, "pdf"), "Logo_2.pdf");
}

TEST(OutputNaming, PublishingSkipsTakenFilesAndFolders) {
    // A folder takes a name just as a file does, but only with the same extension: Logo.pdf does
    // not block Logo.svg. The lowest free number wins, so Logo.svg and Logo_2.svg leave
    // Logo_1.svg.
    const struct {
        std::vector<std::string> files, folders;
        const char* extension;
        const char* expected;
    } cases[] = {
        {{}, {}, "svg", "Logo.svg"},
        {{"Logo.svg", "Logo_1.svg"}, {}, "svg", "Logo_2.svg"},
        {{}, {"Logo.svg"}, "svg", "Logo_1.svg"},
        {{"Logo.pdf"}, {}, "pdf", "Logo_1.pdf"},
        {{"Logo.svg", "Logo_2.svg"}, {}, "svg", "Logo_1.svg"},
        {{"Logo.pdf"}, {}, "svg", "Logo.svg"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, since files from an earlier one would shift the expected
        // number.
        testsupport::ScratchFolder folder;
        for (const auto& f : c.files)
            testsupport::writeFile(folder / f, "taken");
        for (const auto& d : c.folders)
            fs::create_directory(folder / d);

        // The first free name, and the taken ones are left alone.
        std::string temp, finalPath, error;
        int fd;
        ASSERT_TRUE(createTemporaryFileIn(folder.path(), temp, fd, error));
        ASSERT_TRUE(writeAllAndClose(fd, "new", false, error));
        ASSERT_TRUE(publishUnderFreeName(temp, folder.path(), "Logo", c.extension, finalPath, error))
            << error;
        EXPECT_EQ(fs::path(finalPath).filename(), c.expected);
        EXPECT_EQ(testsupport::readFile(finalPath), "new");
        for (const auto& f : c.files)
            EXPECT_EQ(testsupport::readFile(folder / f), "taken");
    }
}

TEST(OutputNaming, WorkersNeverClaimTheSameName) {
    testsupport::ScratchFolder folder;
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::set<std::string> claimed;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::string temp, finalPath, error;
                int fd;
                ASSERT_TRUE(createTemporaryFileIn(folder.path(), temp, fd, error));
                ASSERT_TRUE(writeAllAndClose(fd, std::to_string(t * 100 + i), false, error));
                ASSERT_TRUE(publishUnderFreeName(temp, folder.path(), "Logo", "svg", finalPath, error));
                // Locked only after publishing, so the threads still compete for names; the mutex
                // guards just the shared set.
                std::lock_guard lock(mutex);
                EXPECT_TRUE(claimed.insert(finalPath).second);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(claimed.size(), std::size_t(kThreads * kEach));
    EXPECT_TRUE(fs::exists(folder / "Logo.svg"));
    // The first of the 100 files has no number, so the last is Logo_99.svg.
    EXPECT_TRUE(fs::exists(folder / ("Logo_" + std::to_string(kThreads * kEach - 1) + ".svg")));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
              kThreads * kEach);
}
