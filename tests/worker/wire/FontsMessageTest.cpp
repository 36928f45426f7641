// The families a worker sends: read back as sent, refused past their most and when cut short.
#include "fonts/FontFamilies.h"
#include "worker/wire/WorkerProtocol.h"

#include <gtest/gtest.h>

#include <string>

using namespace pictavo;

TEST(FontsMessage, ReadBackAsSentAndRefusedWhenMalformed) {
    const FontsMessage sent{{"Century Gothic", "", std::string(300, 'x')}};
    FontsMessage read;
    ASSERT_TRUE(decode(encode(sent), read));
    EXPECT_EQ(read.families, sent.families);
    EXPECT_TRUE(decode(encode(FontsMessage{}), read));
    EXPECT_TRUE(read.families.empty());

    const std::string whole = encode(sent);
    EXPECT_FALSE(decode(whole.substr(0, whole.size() - 1), read));
    EXPECT_FALSE(decode(whole + "x", read));

    FontsMessage many;
    many.families.assign(fonts::kMostFamilies + 1, "F");
    EXPECT_FALSE(decode(encode(many), read));
    many.families.pop_back();
    EXPECT_TRUE(decode(encode(many), read));
    // The most families at their longest fit the message's largest.
    many.families.assign(fonts::kMostFamilies, std::string(fonts::kMostFamilyCharacters * 4 + 3, 'x'));
    EXPECT_LE(encode(many).size(), largestPayload(worker::kFonts, 1 << 30));
}
