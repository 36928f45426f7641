/*
 * Checks the store that keeps a drawing's images as files: what it accepts, how it names and
 * records them, whom it tells, and what becomes of its folder. Bytes go in through saveImage,
 * which returns the new file's URL or nothing, and an observer collects the URLs announced for one
 * sender. Within a process the tests share one store, so they compare before and after, or look
 * for their own files, rather than expect it to be empty. A test that disturbs the folder has to
 * restore it. The last test starts the program again, because it needs a process that ends with a
 * store of its own.
 */
#include "core/TMPManager.h"
#include "base/FileURL.h"
#include "base/NotificationCenter.h"
#include "core/PropertyFileURL.h"
#include "tests/support/TestSupport.h"

#include <librevenge/librevenge.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pictavo;
namespace fs = std::filesystem;

namespace {

// Collects the image-saved notifications of one sender.
struct SavedFiles {
    // Listens to a single sender, told apart by its address alone; a null sender hears them all.
    // The observer keeps a pointer to this object, so the destructor has to remove it.
    explicit SavedFiles(const void* sender) {
        token = NotificationCenter::defaultCenter().addObserver(
            kTMPManagerDidSavedFileNotification, sender,
            [this](const Notification& n) { urls.push_back(n.userInfo.at(kTMPManagerFilePathKey)); });
    }
    ~SavedFiles() { NotificationCenter::defaultCenter().removeObserver(token); }
    NotificationCenter::Token token;
    std::vector<std::string> urls;
};

// A bitmap's file and information headers (BITMAPINFOHEADER, 40 bytes), as the store asks of a BMP.
const unsigned char kBytes[54] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1};
const std::string kBMP(kBytes, kBytes + sizeof kBytes);
// The length 16 is given because the literal contains zero bytes and would otherwise end at the
// first: 8 bytes of signature, 4 of length and 4 of chunk type. The other 17 fill the place of the
// header's 13 data bytes and 4 checksum bytes.
const std::string kPNG = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(17, '\1');

// A URL that does not name a file gives an empty path, so the checks on the file fail instead of
// the test reading a missing value.
std::string fileOf(const std::string& url) {
    return pathFromFileURL(url).value_or("");
}

} // namespace

TEST(TMPManager, SameBytesTwiceGiveTwoFilesAndTwoNotifications) {
    int sender = 0;
    SavedFiles saved(&sender);
    auto& store = TMPManager::sharedManager();
    const auto first = store.saveImage(kBytes, sizeof kBytes, &sender);
    const auto second = store.saveImage(kBytes, sizeof kBytes, &sender);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(saved.urls, (std::vector<std::string>{*first, *second}));

    // The name is a UUID in capitals, grouped 8-4-4-4-12, followed by the extension. Being unique,
    // it keeps equal bytes from landing in one file.
    const std::regex name("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.bmp");
    for (const auto& url : {*first, *second}) {
        EXPECT_TRUE(std::regex_match(lastPathComponent(url), name)) << url;
        EXPECT_EQ(testsupport::readFile(fileOf(url)), std::string(kBytes, kBytes + sizeof kBytes));
        // Turning the URL into a path and back must give the same text, since the URLs are
        // compared as strings.
        EXPECT_EQ(url, fileURLFromPath(fileOf(url)));
    }
    const auto snapshot = store.fileURLs();
    EXPECT_TRUE(snapshot.count(*first) && snapshot.count(*second));
}

TEST(TMPManager, StoreFolderIsPrivate) {
    const auto& folder = TMPManager::sharedManager().directory();
    ASSERT_FALSE(folder.empty());
    // The mask leaves only the read, write and execute bits, which must be exactly 0700; set-id or
    // sticky bits on the folder would not matter.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The first bytes decide. White space may come before an svg element, but the two letters of a BMP
// without its headers are not enough, and neither is markup of another kind.
TEST(TMPManager, ExtensionFollowsContentAndAnythingElseIsRefused) {
    const struct {
        std::string bytes;
        const char* extension; // null: refused
    } cases[] = {
        {kBMP, ".bmp"},
        {kPNG, ".png"},
        {"<?xml version=\"1.0\"?><svg/>", ".svg"},
        {"  \n\t<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ".svg"},
        {"", nullptr},
        {"BM\x10\x20", nullptr},
        {"<html/>", nullptr},
        {"#!/bin/sh\nrm -rf ~\n", nullptr},
    };
    int sender = 0;
    SavedFiles saved(&sender);
    auto& store = TMPManager::sharedManager();
    std::size_t accepted = 0;
    for (const auto& c : cases) {
        // The files are counted before each attempt, because a refused image must leave nothing in
        // the folder, not even a partly written file.
        const auto filesBefore = std::distance(fs::directory_iterator(store.directory()), {});
        testing::internal::CaptureStderr();
        const auto url =
            store.saveImage(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &sender);
        const std::string log = testing::internal::GetCapturedStderr();
        if (!c.extension) {
            EXPECT_FALSE(url) << c.bytes;
            EXPECT_EQ(std::distance(fs::directory_iterator(store.directory()), {}), filesBefore) << c.bytes;
            EXPECT_NE(log.find("error: refused an image"), std::string::npos) << c.bytes;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(url) << c.bytes;
        EXPECT_EQ(fs::path(fileOf(*url)).extension(), c.extension) << c.bytes;
        EXPECT_EQ(testsupport::readFile(fileOf(*url)), c.bytes);
    }
    // One notification for each accepted image, four in this table, and none for those refused.
    EXPECT_EQ(saved.urls.size(), accepted);
}

TEST(TMPManager, ObserversOfOtherSendersHearNothing) {
    int mine = 0, theirs = 0;
    // Three observers listen during a single save; only the one for another sender stays empty.
    SavedFiles mineSaved(&mine), theirsSaved(&theirs), everyone(nullptr);
    TMPManager::sharedManager().saveImage(kBytes, sizeof kBytes, &mine);
    EXPECT_EQ(mineSaved.urls.size(), 1u);
    EXPECT_TRUE(theirsSaved.urls.empty());
    EXPECT_EQ(everyone.urls.size(), 1u);
}

TEST(TMPManager, CopyNeverReplacesAndGoesOnAfterFailures) {
    auto& store = TMPManager::sharedManager();
    const auto kept = store.saveImage(kBytes, sizeof kBytes);
    const auto deleted = store.saveImage(kBytes, sizeof kBytes);
    ASSERT_TRUE(kept && deleted);
    // Deleted behind the store's back, so its record names a file that cannot be copied; the other
    // image must reach the folder all the same.
    fs::remove(fileOf(*deleted));

    testsupport::ScratchFolder folder;
    const fs::path keptCopy = folder / lastPathComponent(*kept);
    store.copyImagesToFolder(folder.path());
    EXPECT_TRUE(fs::exists(keptCopy));
    EXPECT_FALSE(fs::exists(folder / lastPathComponent(*deleted)));
    // The deleted file stays in the record.
    EXPECT_TRUE(store.fileURLs().count(*deleted));

    // The target now holds a file of the same name with other content. Copying again must leave it
    // alone and report the clash in the log.
    testsupport::writeFile(keptCopy, "mine");
    testing::internal::CaptureStderr();
    store.copyImagesToFolder(folder.path());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::readFile(keptCopy), "mine");
    EXPECT_NE(log.find("error: "), std::string::npos);
}

TEST(TMPManager, FailedWriteRecordsAndPostsNothing) {
    auto& store = TMPManager::sharedManager();
    const fs::path folder = store.directory();
    const auto before = store.fileURLs().size();
    int sender = 0;
    SavedFiles saved(&sender);
    // The folder is moved to a name beside it, so nothing in it is lost and saveImage has nowhere
    // to write.
    const fs::path aside = folder.string() + "-aside";
    fs::rename(folder, aside);
    testing::internal::CaptureStderr();
    const auto url = store.saveImage(kBytes, sizeof kBytes, &sender);
    testing::internal::GetCapturedStderr();
    // Moved back before the results are checked, since the store and the images recorded in it
    // serve the other tests too.
    fs::rename(aside, folder);
    EXPECT_FALSE(url);
    EXPECT_TRUE(saved.urls.empty());
    EXPECT_EQ(store.fileURLs().size(), before);
}

TEST(TMPManager, SavesFromManyThreadsAtOnce) {
    auto& store = TMPManager::sharedManager();
    int sender = 0;
    // Atomic, because the observer may be called on several of the saving threads at once. Four
    // threads with 50 saves each make 200.
    std::atomic<int> heard{0};
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kTMPManagerDidSavedFileNotification, &sender, [&](const Notification&) { ++heard; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                store.saveImage(kBytes, sizeof kBytes, &sender);
        });
    for (auto& t : threads)
        t.join();
    // The observer refers to a counter on this stack, so it is removed before the test returns.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(heard, 200);
}

TEST(PropertyFileURL, OnlyBinaryDataSavesAFile) {
    int sender = 0;
    SavedFiles saved(&sender);
    librevenge::RVNGPropertyList list;
    list.insert("office:binary-data", librevenge::RVNGBinaryData(kBytes, sizeof kBytes));
    list.insert("text", "hello");
    list.insert("number", 2.5, librevenge::RVNG_INCH);
    list.insert("flag", true);

    const auto url = getFileURL(*list["office:binary-data"], &sender);
    ASSERT_TRUE(url);
    EXPECT_EQ(testsupport::readFile(fileOf(*url)), std::string(kBytes, kBytes + sizeof kBytes));
    EXPECT_EQ(saved.urls, std::vector<std::string>{*url});
    // Text, a measure and a flag are no image data: each gives no URL, and the store is not asked
    // to keep anything.
    for (const char* key : {"text", "number", "flag"})
        EXPECT_FALSE(getFileURL(*list[key], &sender)) << key;
    // The property's own text form is still the Base64 of its bytes.
    EXPECT_EQ(librevenge::RVNGBinaryData(list["office:binary-data"]->getStr()).size(), sizeof kBytes);
}

// A process that made a store and leaves it empty takes its folder away when it exits; one whose images
// are still there (some output's) leaves it as it is. The process is this program started again for this
// test alone, which then makes its store, and exits as a program ends (without the test run's clean-up).
TEST(TMPManager, AnEmptyStoreFolderGoesWhenItsProcessExits) {
    // Only the restarted program finds this variable set, and it never gets past this block. It
    // exits with 0 when all is well, 2 when the image could not be saved and 3 when there is no
    // store folder.
    if (const char* mode = std::getenv("PICTAVO_TEST_STORE_CHILD")) {
        auto& store = TMPManager::sharedManager();
        if (std::string(mode) == "image" && !store.saveImage(kBytes, sizeof kBytes))
            std::_Exit(2);
        // std::exit runs the destructors of static objects and the registered exit handlers, which
        // _Exit above leaves out; the clean-up being tested needs such an ordinary end.
        std::exit(store.directory().empty() ? 3 : 0);
    }
    for (const bool withImage : {false, true}) {
        testsupport::ScratchFolder temp;
        // The forked child still has the parent's memory, including any store already made.
        // Starting the program afresh gives it a store of its own, made under the TMPDIR set here.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("TMPDIR", temp.path().c_str(), 1);
            ::setenv("PICTAVO_TEST_STORE_CHILD", withImage ? "image" : "empty", 1);
            // The child's own test report goes to /dev/null, so that it does not mix with this
            // run's output.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execl("/proc/self/exe", "core_tests",
                    "--gtest_filter=TMPManager.AnEmptyStoreFolderGoesWhenItsProcessExits",
                    static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers copied from the parent,
            // which could otherwise act on the parent's store folder; the code 127 then fails the
            // check for 0 below.
            _exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The folder is looked at only after the child has ended normally with 0; after a crash
        // its content would say nothing about the clean-up.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(fs::is_empty(temp.path()), !withImage) << (withImage ? "with an image" : "empty");
    }
}
