/*
 * Finds a drawing's date from the environment or the file and writes it as UTC text, so the result
 * depends on neither the clock nor the time zone.
 */
#include "base/DocumentDate.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pictavo {

std::optional<std::int64_t> sourceDateEpoch(const char* value) {
    if (!value || !*value)
        return std::nullopt;
    constexpr std::int64_t kLatest = std::int64_t{1} << 40;
    std::int64_t seconds = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        // The limit is checked after each digit, so seconds is at most 2^40 before this step and
        // ten times that still fits in 64 bits, however long the text.
        seconds = seconds * 10 + (*c - '0');
        if (seconds > kLatest)
            return std::nullopt;
    }
    return seconds;
}

std::optional<std::int64_t> documentDate(const std::string& drawingPath) {
    // A value that does not parse is passed over, and the file's time is used as if the variable
    // were unset.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        if (const auto seconds = sourceDateEpoch(epoch))
            return seconds;
    struct stat info {};
    if (drawingPath.empty() || ::stat(drawingPath.c_str(), &info) != 0 || info.st_mtime < 0)
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtime);
}

std::string isoDate(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!::gmtime_r(&time, &parts))
        return "1970-01-01T00:00:00Z";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

} // namespace pictavo
