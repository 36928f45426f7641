// The check's verdict and texts, and its message as the parent reads it from a worker it does not trust.
#include "previews/PreviewCheck.h"
#include "worker/wire/WorkerProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pictavo;

namespace {

// The pages are in page order, the first entry being page 1. The ran flag is set even for an empty
// list, so a check that found no pages still counts as one that ran.
PreviewCheck checkOf(std::vector<PageCheck> pages) {
    PreviewCheck check;
    check.ran = true;
    check.pages = std::move(pages);
    return check;
}

constexpr auto kCompared = PageComparison::Compared;

} // namespace

TEST(PreviewCheck, PagesBelowTheThresholdAreIncompleteAndTold) {
    struct Case {
        std::vector<PageCheck> pages;
        // Page numbers counted from 1, not indexes into pages.
        std::vector<std::size_t> incomplete;
        std::string text;
    };
    // A similarity equal to the threshold passes; only one below it is incomplete. Percentages are
    // rounded to the nearest whole: 0.3149 gives 31, 0.405 gives 41 and 0.004 gives 0. Page
    // numbers and percentages are listed in the same order, with "and" before the last, and the
    // wording changes between one page and several.
    const std::vector<Case> cases = {
        {{{kCompared, 0.99}}, {}, ""},
        {{{kCompared, PreviewCheck::kThreshold}}, {}, ""},
        // Pages without a preview to compare with are never incomplete, whatever their similarity says.
        {{{PageComparison::NoPreview, 0}, {PageComparison::Unusable, 0}, {PageComparison::NotPageArea, 0}},
         {},
         ""},
        {{{kCompared, 0.3149}},
         {1},
         "page 1 looks only 31% like the drawing's own preview; parts of it could not be read"},
        {{{kCompared, 0.99}, {kCompared, 0.405}, {PageComparison::NoPreview, 0}, {kCompared, 0.1}},
         {2, 4},
         "pages 2 and 4 look only 41% and 10% like the drawing's own previews; parts of them could not be "
         "read"},
        {{{kCompared, 0.36}, {kCompared, 0.37}, {kCompared, 0.004}},
         {1, 2, 3},
         "pages 1, 2 and 3 look only 36%, 37% and 0% like the drawing's own previews; parts of them could "
         "not be read"},
    };
    for (const Case& c : cases) {
        const PreviewCheck check = checkOf(c.pages);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(check.incompletePages(), c.incomplete);
        // The yes-or-no answer has to agree with the list of pages.
        EXPECT_EQ(check.incomplete(), !c.incomplete.empty());
        EXPECT_EQ(incompleteText(check), c.text);
    }
}

// One stored preview is changed step by step. Its framing stays Drawing once set, so the last two
// checks show that a problem with the picture outranks its framing: Unusable and Absent are
// reported as such, not as NotPageArea.
TEST(PreviewCheck, ReasonsAndStoredPictures) {
    EXPECT_STREQ(describe(PageComparison::NoPreview), "no stored preview");
    EXPECT_STREQ(describe(PageComparison::Unusable), "no usable preview");
    EXPECT_STREQ(describe(PageComparison::NotPageArea), "no page-area preview");
    StoredPreview stored;
    stored.problem = PreviewProblem::None;
    EXPECT_EQ(comparisonFor(stored), PageComparison::Compared);
    stored.framing = PreviewFraming::Drawing; // a RIFF display picture
    EXPECT_EQ(comparisonFor(stored), PageComparison::NotPageArea);
    stored.problem = PreviewProblem::Unusable;
    EXPECT_EQ(comparisonFor(stored), PageComparison::Unusable);
    stored.problem = PreviewProblem::Absent;
    EXPECT_EQ(comparisonFor(stored), PageComparison::NoPreview);
}

TEST(PreviewCheckMessage, RoundTripsAtTheSentPrecision) {
    // Similarity travels with four decimals, so 0.36534 arrives as 0.3653; 1 and the comparison
    // kinds arrive unchanged.
    const PreviewCheck sent = checkOf({{kCompared, 0.36534}, {PageComparison::Unusable, 0}, {kCompared, 1}});
    PreviewCheck received;
    ASSERT_TRUE(decode(encode(sent), received));
    EXPECT_TRUE(received.ran);
    ASSERT_EQ(received.pages.size(), 3u);
    EXPECT_DOUBLE_EQ(received.pages[0].similarity, 0.3653);
    EXPECT_EQ(received.pages[1].comparison, PageComparison::Unusable);
    EXPECT_DOUBLE_EQ(received.pages[2].similarity, 1);
    // The parent's size limit must leave room for what an honest worker sends.
    EXPECT_LE(encode(sent).size(), largestPayload(worker::kPreviewCheck, 0));
    // No pages is a valid message too, and differs from the empty payload refused in the next
    // test.
    PreviewCheck empty;
    ASSERT_TRUE(decode(encode(checkOf({})), empty));
    EXPECT_TRUE(empty.ran);
    EXPECT_TRUE(empty.pages.empty());
}

// A message is an 8-byte count followed by 16 bytes a page, 8 for the comparison and 8 for the
// similarity, so one page makes 24 bytes. The length must fit the count exactly: 23 and 25 bytes
// are both refused.
TEST(PreviewCheckMessage, WhatAWorkerCannotMeanIsRefusedOrBounded) {
    const std::string one = encode(checkOf({{kCompared, 0.5}}));
    // Byte 8 is the first page's comparison, bytes 16 on its similarity.
    std::string unknownComparison = one, hugeSimilarity = one;
    unknownComparison[8] = 4;
    // Byte 23 is the last of the similarity and, the lowest byte coming first, its most
    // significant, so the value becomes huge.
    hugeSimilarity[23] = '\x7f';
    // Two pages would need 8 + 2 * 16 = 40 bytes, and 24 are there.
    std::string tooManyPages = one;
    tooManyPages[0] = 2; // says two pages, holds one
    // All bits set is the largest count the field can hold, with no page behind it; it has to be
    // refused before memory is set aside for that many.
    std::string hugeCount(8, '\xff');
    for (const auto& [name, payload] :
         std::vector<std::pair<std::string, std::string>>{{"unknown comparison", unknownComparison},
                                                          {"count beyond the bytes", tooManyPages},
                                                          {"absurd count", hugeCount},
                                                          {"trailing bytes", one + "x"},
                                                          {"cut short", one.substr(0, one.size() - 1)},
                                                          {"empty", ""}}) {
        PreviewCheck check;
        EXPECT_FALSE(decode(payload, check)) << name;
    }
    PreviewCheck check;
    // A similarity out of range is not refused like the cases above but brought down to 1, the
    // most it can mean.
    ASSERT_TRUE(decode(hugeSimilarity, check));
    EXPECT_DOUBLE_EQ(check.pages[0].similarity, 1);
    // The limit is the count and the largest number of pages, so a longer list of pages would not
    // fit the message.
    EXPECT_EQ(largestPayload(worker::kPreviewCheck, 0), 8 + 16 * PreviewCheck::kMostPages);
}
