/*
 * Checks how a document's date is chosen: a valid SOURCE_DATE_EPOCH wins, otherwise the file's
 * modification time is used, and a missing file gives none. Parsing and UTC formatting are checked
 * separately.
 */
#include "base/DocumentDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

using namespace pictavo;

TEST(DocumentDate, SourceDateEpochIsDecimalDigitsOnly) {
    struct Case {
        const char* value;
        std::optional<std::int64_t> seconds;
    };
    // The last value has 20 digits, past the 19-digit maximum of a signed 64-bit integer, so
    // overflow gives nothing instead of a wrapped number.
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"0", 0},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"12ab", std::nullopt},
        {" 1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceDateEpoch(c.value), c.seconds) << c.value;
    EXPECT_EQ(sourceDateEpoch(nullptr), std::nullopt);
}

TEST(DocumentDate, IsoDatesAreUtc) {
    EXPECT_EQ(isoDate(0), "1970-01-01T00:00:00Z");
    // 19675 whole days leave 80000 seconds, which is 22:13:20.
    EXPECT_EQ(isoDate(1700000000), "2023-11-14T22:13:20Z");
}

TEST(DocumentDate, TheVariableBeforeTheFileAndNeverTheClock) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pictavo-date-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so its write cannot disturb the
    // time set next.
    std::ofstream(file) << "x";
    const utimbuf times{978307200, 978307200}; // 2001-01-01
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(documentDate(file.string()), 978307200);
    EXPECT_EQ(documentDate((file.string() + "-missing")), std::nullopt);
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    EXPECT_EQ(documentDate(file.string()), 1700000000);
    ::setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
    // An unusable value counts as unset, so the file's time returns.
    EXPECT_EQ(documentDate(file.string()), 978307200);
    ::unsetenv("SOURCE_DATE_EPOCH");
    std::filesystem::remove(file);
}
