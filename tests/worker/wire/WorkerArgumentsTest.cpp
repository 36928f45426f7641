/*
 * Takes worker command lines through a round trip: the parent's builders write a common part and a
 * part for the run, joined makes one list of them, and readWorkerArguments must fill a
 * WorkerArguments with the same values. A parse and both kinds of export are checked this way.
 * Malformed lists must be refused, and a sandbox probe is read from a list written by hand.
 */
#include "worker/wire/WorkerArguments.h"

#include <gtest/gtest.h>

using namespace pictavo;

namespace {

// Takes first by value, so the caller's list stays as it was. The common options go ahead of the
// run's own arguments.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// What the parent writes is what the worker reads, for each kind of run.
TEST(WorkerArguments, TheWorkerReadsWhatItsParentWrote) {
    // 512 << 20 is 536870912 and still fits an int; 2048 << 20 would not, and would need a wider
    // operand.
    const auto common = commonWorkerArguments(4242, 512 << 20, 3 << 20, true, "crash:a.cdr");
    WorkerArguments parse;
    ASSERT_TRUE(readWorkerArguments(joined(common, parseWorkerArguments("a.cdr", true, "/store")), parse));
    EXPECT_EQ(parse.mode, WorkerArguments::Mode::Parse);
    EXPECT_EQ(parse.parent, 4242);
    EXPECT_EQ(parse.memoryBytes, 512u << 20);
    EXPECT_EQ(parse.outputBytes, 3u << 20);
    EXPECT_TRUE(parse.log);
    EXPECT_EQ(parse.testHook, "crash:a.cdr");
    EXPECT_EQ(parse.name, "a.cdr");
    EXPECT_TRUE(parse.previews);
    EXPECT_EQ(parse.folder, "/store");

    convert::OutputOptions options;
    options.format = convert::OutputFormat::PDF;
    options.framing = Framing::Page;
    options.dpi = 300;
    for (const bool toStream : {false, true}) {
        // Made anew in each pass, so a value left from the run before cannot satisfy the checks.
        WorkerArguments exported;
        ASSERT_TRUE(
            readWorkerArguments(joined(commonWorkerArguments(1, 0, 0, false, ""),
                                       exportWorkerArguments("b.cdr", "/store", toStream, "b", options)),
                                exported));
        EXPECT_EQ(exported.mode, WorkerArguments::Mode::Export);
        EXPECT_TRUE(exported.testHook.empty());
        EXPECT_FALSE(exported.previews);
        EXPECT_EQ(exported.toStream, toStream);
        EXPECT_EQ(exported.baseName, "b");
        EXPECT_EQ(exported.options.format, convert::OutputFormat::PDF);
        EXPECT_EQ(exported.options.framing, Framing::Page);
        EXPECT_EQ(exported.options.dpi, 300);
    }
}

TEST(WorkerArguments, AMalformedCommandLineIsRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--name", "a.cdr"},                           // no run
        {"--colour", "1", "parse", "/store"},          // an option nobody knows
        {"parse"},                                     // no store
        {"parse", "/store", "more"},                   // one argument too many
        {"export", "/store", "files"},                 // no name, no options
        {"export", "/store", "files", "b", "9"},       // options cut short
        {"probe-sandbox", "/folder", "with-landlock"}, // no such variant
        {"convert", "/store"},                         // no such run
    };
    for (const auto& arguments : cases) {
        WorkerArguments read;
        EXPECT_FALSE(readWorkerArguments(arguments, read)) << ::testing::PrintToString(arguments);
    }
    // Has the same shape as the refused probe above and differs only in its last word, which shows
    // that the variant's name was what got that one refused.
    WorkerArguments probe;
    ASSERT_TRUE(readWorkerArguments({"probe-sandbox", "/folder", "without-landlock"}, probe));
    EXPECT_EQ(probe.mode, WorkerArguments::Mode::ProbeSandbox);
    EXPECT_FALSE(probe.withLandlock);
}
