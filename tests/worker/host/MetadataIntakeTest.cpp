// What a worker says of a drawing file is checked before the parent keeps it: a malformed message, a
// version no CorelDRAW has or too many faces are dropped, and every face is bounded as a family is.
#include "worker/host/MetadataIntake.h"
#include "worker/wire/WorkerProtocol.h"

#include "fonts/FontFamilies.h"

#include <gtest/gtest.h>

using namespace pictavo;

TEST(MetadataIntakeTest, KeepsWhatIsSensibleAndBoundsTheNames) {
    DrawingMetadata metadata;
    std::string reason;
    ASSERT_TRUE(
        takeMetadata(encode(MetadataMessage{
                         1700, {"Arial", "Bad\x01Name", std::string(5000, 'x'), "Arial", "", "\xff\xfe"}}),
                     metadata, reason));
    EXPECT_EQ(metadata.version, 1700);
    ASSERT_EQ(metadata.fontsUsed.size(), 4u);
    EXPECT_EQ(metadata.fontsUsed[0], "Arial");
    EXPECT_EQ(metadata.fontsUsed[1], "Bad Name");
    EXPECT_LT(metadata.fontsUsed[2].size(), 200u);
    EXPECT_EQ(metadata.fontsUsed[3], "\xef\xbf\xbd\xef\xbf\xbd"); // U+FFFD twice: valid UTF-8 only
    ASSERT_TRUE(takeMetadata(encode(MetadataMessage{0, {}}), metadata, reason));
    EXPECT_EQ(metadata.version, 0);
    EXPECT_TRUE(metadata.fontsUsed.empty());
}

TEST(MetadataIntakeTest, RefusesWhatNoFileSays) {
    std::vector<std::string> tooMany(fonts::kMostFamilies + 1, "Arial");
    const std::string whole = encode(MetadataMessage{1700, {"Arial"}});
    const std::pair<std::string, std::string> cases[] = {
        {encode(MetadataMessage{10000, {"Arial"}}), "a file version of 10000, which no CorelDRAW has"},
        {encode(MetadataMessage{1700, tooMany}), "a malformed description of the file"},
        {whole.substr(0, whole.size() - 1), "a malformed description of the file"},
        {whole + "x", "a malformed description of the file"},
        {"", "a malformed description of the file"},
    };
    for (const auto& [payload, why] : cases) {
        DrawingMetadata metadata;
        metadata.version = 1300;
        std::string reason;
        EXPECT_FALSE(takeMetadata(payload, metadata, reason));
        EXPECT_EQ(reason, why);
        EXPECT_EQ(metadata.version, 1300); // left as it was
    }
    // A count that claims more texts than the payload could hold is refused before anything is kept.
    EXPECT_LE(messageBound(worker::kMetadata).own, 16 + fonts::kMostFamilies * 1024);
}
