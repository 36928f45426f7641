/*
 * Replaces unset worker limits with usable values and puts limits into words for error texts.
 */
#include "WorkerLimits.h"

#include <cstdio>
#include <unistd.h>

namespace pictavo {

namespace {

std::uint64_t halfOfPhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; the limit is then 4 GiB.
    if (pages <= 0 || pageSize <= 0)
        return std::uint64_t(4) << 30;
    // Widened before multiplying, so that the product is formed in 64 bits: 2097152 pages of 4096
    // bytes are 8 GiB, which gives 4 GiB.
    return std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
}

// At most two decimals, without trailing zeros: 12, 11.5, 0.25.
std::string shortNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // The decimal point ends this loop, so 100.00 shrinks to "100." and then to 100, not to 1.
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
    // Written as a negation so that NaN gets the default as well as zero and negative values.
    if (!(limits.seconds > 0))
        limits.seconds = kDefaultSeconds;
    if (limits.outputBytes == 0)
        limits.outputBytes = kDefaultOutputBytes;
    return limits;
}

std::string WorkerLimits::gibibytes(std::uint64_t bytes) {
    return shortNumber(double(bytes) / double(std::uint64_t(1) << 30)) + " GiB";
}

std::string WorkerLimits::secondsText(double seconds) {
    return shortNumber(seconds) + " s";
}

} // namespace pictavo
