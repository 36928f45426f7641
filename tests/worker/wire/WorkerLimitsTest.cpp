// How limits are named in errors: never rounded to nothing, in the unit that shows them.
#include "worker/wire/WorkerLimits.h"

#include <gtest/gtest.h>

using pictavo::WorkerLimits;

// The unit is the largest that the size reaches: 64 KiB would be only 0.0625 MiB, so it stays in
// KiB, and 100 stays in bytes. A single byte takes the singular.
TEST(WorkerLimits, SizesAreNamedInTheUnitThatShowsThem) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB << 10, GiB = MiB << 10;
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {4 * GiB, "4 GiB"}, {GiB + GiB / 2, "1.5 GiB"},  {GiB, "1 GiB"},       {512 * MiB, "512 MiB"},
        {MiB, "1 MiB"},     {MiB + MiB / 4, "1.25 MiB"}, {64 * KiB, "64 KiB"}, {100, "100 bytes"},
        {1, "1 byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkerLimits::sizeText(c.bytes), c.text) << c.bytes;
}

TEST(WorkerLimits, SecondsBelowOneKeepTheirDigits) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {120, "120 s"},   {11.5, "11.5 s"}, {1, "1 s"},         {0.5, "0.5 s"},
        {0.25, "0.25 s"}, {0.05, "0.05 s"}, {0.001, "0.001 s"}, {0.0015, "0.0015 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkerLimits::secondsText(c.seconds), c.text) << c.seconds;
}
