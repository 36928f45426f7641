/*
 * Runs the listed reasons through refusalText with one shared figure and file name, collects the
 * texts in a set to catch blanks and repeats, then pins the exact wording of three of them.
 */
#include "worker/wire/Refusal.h"

#include <gtest/gtest.h>

#include <set>

using namespace pictavo;

// Each reason has words of its own, and names the figure or file it is given; no reason falls through to
// another's text.
TEST(Refusal, EachReasonHasItsOwnText) {
    // Written out by hand: a reason added to the enum is covered only once it is listed here too.
    const Refusal all[] = {Refusal::MakesNoSense,     Refusal::LargerThanKind, Refusal::MoreThanOutput,
                           Refusal::TooManyImages,    Refusal::ImagesNotTaken, Refusal::TooManyFiles,
                           Refusal::CheckBeyondPages, Refusal::NoResult,       Refusal::FileNotWritten,
                           Refusal::NoOutput,         Refusal::MoreThanPng,    Refusal::FileNotAskedFor};
    std::set<std::string> texts;
    for (const Refusal reason : all) {
        const std::string text = refusalText(reason, 4096, "Logo.pdf");
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_EQ(refusalText(Refusal::LargerThanKind, 1073741824),
              "the reader sent a message larger than its kind may be (1073741824 bytes)");
    // The limit goes in as bytes, 3 << 20 = 3145728, and is named in MiB, while LargerThanKind
    // above prints its bytes as they are.
    EXPECT_EQ(refusalText(Refusal::MoreThanOutput, 3 << 20), "gave back more than 3 MiB");
    EXPECT_EQ(refusalText(Refusal::FileNotAskedFor, 0, "Logo.pdf"),
              "the reader reported a file it was not asked for: \"Logo.pdf\"");
}
