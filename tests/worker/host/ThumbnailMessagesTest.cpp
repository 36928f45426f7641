// What the thumbnailer takes from its child: PNG bytes up to its bound and images up to the most a
// drawing may have; anything more, or any other message, is refused with a reason that names the reader.
#include "worker/host/ThumbnailMessages.h"
#include "worker/wire/Refusal.h"

#include <gtest/gtest.h>

#include <string>

using namespace pictavo;

TEST(ThumbnailMessages, TakesUpToItsBoundsAndRefusesTheRest) {
    ThumbnailMessages messages(1 << 20);
    PendingReplies replies;
    std::string refusal;
    EXPECT_TRUE(messages.take(worker::kStreamBytes, std::string((1 << 20) - 1, 'x'), replies, refusal));
    EXPECT_TRUE(messages.take(worker::kStreamBytes, "x", replies, refusal));
    EXPECT_FALSE(messages.take(worker::kStreamBytes, "x", replies, refusal));
    EXPECT_EQ(refusal, refusalText(Refusal::MoreThanPng, 1 << 20));
    EXPECT_EQ(messages.png().size(), std::size_t(1) << 20);

    // Images without bytes are answered without a file.
    for (std::size_t image = 0; image < worker::kMostImages; ++image)
        ASSERT_TRUE(messages.take(worker::kImage, {}, replies, refusal)) << image;
    EXPECT_FALSE(messages.take(worker::kImage, {}, replies, refusal));
    EXPECT_EQ(refusal, refusalText(Refusal::TooManyImages));

    refusal.clear();
    EXPECT_FALSE(messages.take(worker::kOutcome, {}, replies, refusal));
    EXPECT_EQ(refusal, refusalText(Refusal::MakesNoSense));
}
