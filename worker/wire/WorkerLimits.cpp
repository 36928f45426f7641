/*
 * Fills in defaults for limits left unset and turns sizes and times into short text; both text
 * functions pick a unit or a precision first and leave rounding and trimming to one shared number
 * formatter.
 */
#include "worker/wire/WorkerLimits.h"

#include <cstdio>
#include <unistd.h>

namespace pictavo {

namespace {

std::uint64_t halfOfPhysicalMemory() {
    // sysconf gives -1 for a value it cannot tell, and then a fixed 4 GiB is used.
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::uint64_t(4) << 30;
    return std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
}

// At most that many decimals, without trailing zeros: 12, 11.5, 0.25.
std::string shortNumber(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // The decimal point stops this loop, so 100.00 becomes 100 and not 1; decimals must therefore
    // be at least 1.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace

WorkerLimits WorkerLimits::resolved() const {
    WorkerLimits limits = *this;
    if (limits.memoryBytes == 0)
        limits.memoryBytes = halfOfPhysicalMemory();
    // Written as a negation so that NaN takes the default too, as a negative value does.
    if (!(limits.seconds > 0))
        limits.seconds = kDefaultSeconds;
    if (limits.outputBytes == 0)
        limits.outputBytes = kDefaultOutputBytes;
    return limits;
}

std::string WorkerLimits::sizeText(std::uint64_t bytes) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB << 10, GiB = MiB << 10;
    if (bytes >= GiB)
        return shortNumber(double(bytes) / double(GiB)) + " GiB";
    if (bytes >= MiB)
        return shortNumber(double(bytes) / double(MiB)) + " MiB";
    if (bytes >= KiB)
        return shortNumber(double(bytes) / double(KiB)) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string WorkerLimits::secondsText(double seconds) {
    // Two significant digits below a second, so that a short limit never reads as 0 s.
    int decimals = 2;
    // 0.0123 takes two steps to reach 1.23, so decimals becomes 4 and three are printed: 0.012 s.
    for (double shown = seconds; shown > 0 && shown < 1 && decimals < 9; shown *= 10)
        ++decimals;
    return shortNumber(seconds, seconds >= 1 ? 2 : decimals - 1) + " s";
}

} // namespace pictavo
