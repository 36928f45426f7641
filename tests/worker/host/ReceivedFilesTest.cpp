// The files an export worker sends, as this process writes them into its private folder: a name not
// asked for, a second file of one name, bytes before any file or beyond the limit are the worker's fault
// and make nothing; a file that cannot be made here (one already there is never replaced) is not.
#include "worker/host/ReceivedFiles.h"

#include "tests/support/TestSupport.h"
#include "worker/wire/Refusal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace pictavo;
using namespace pictavo::convert;
namespace fs = std::filesystem;

namespace {

using Verdict = ReceivedFiles::Verdict;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(ReceivedFiles, WhatTheWorkerMayNotSendIsRefusedAndMakesNothing) {
    testsupport::ScratchFolder folder;
    const std::set<std::string> storeStems;
    ReceivedFiles files(folder.path().string(), "Logo", OutputFormat::SVG, storeStems, 8);
    std::string error;
    EXPECT_EQ(files.append("x", error), Verdict::Refused);
    EXPECT_EQ(error, refusalText(Refusal::MakesNoSense));
    EXPECT_EQ(files.start("Logo.pdf", error), Verdict::Refused);
    EXPECT_EQ(error, "the reader reported a file it was not asked for: \"Logo.pdf\"");
    ASSERT_EQ(files.start("Logo.svg", error), Verdict::Taken) << error;
    EXPECT_EQ(files.append("12345678", error), Verdict::Taken) << error;
    EXPECT_EQ(files.append("9", error), Verdict::Refused);
    EXPECT_EQ(error, refusalText(Refusal::MoreThanOutput, 8));
    EXPECT_EQ(files.start("Logo.svg", error), Verdict::Refused);
    EXPECT_EQ(error, "the reader reported a file it was not asked for: \"Logo.svg\"");
    EXPECT_TRUE(files.finish(error)) << error;
    EXPECT_EQ(files.names(), std::vector<std::string>{"Logo.svg"});
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Logo.svg"});
    EXPECT_EQ(testsupport::readFile(folder / "Logo.svg"), "12345678");
}

TEST(ReceivedFiles, AFileThatCannotBeMadeHereIsNotTheWorkersFault) {
    testsupport::ScratchFolder folder;
    const std::set<std::string> storeStems;
    testsupport::writeFile(folder / "Logo.svg", "mine");
    ReceivedFiles files(folder.path().string(), "Logo", OutputFormat::SVG, storeStems, 1 << 20);
    std::string error;
    EXPECT_EQ(files.start("Logo.svg", error), Verdict::NotWritten);
    EXPECT_TRUE(error.starts_with("Cannot write \"" + (folder / "Logo.svg").string() + "\": ")) << error;
    EXPECT_EQ(testsupport::readFile(folder / "Logo.svg"), "mine");

    ReceivedFiles intoNothing((folder / "gone").string(), "Logo", OutputFormat::SVG, storeStems, 1 << 20);
    EXPECT_EQ(intoNothing.start("Logo.svg", error), Verdict::NotWritten);
    EXPECT_FALSE(fs::exists(folder / "gone"));
}
