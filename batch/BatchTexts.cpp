/*
 * Words the counts of the status line and keeps the running total in the settings store. The total
 * is read, raised and written back in separate steps with no lock here.
 */
#include "batch/BatchTexts.h"

#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pictavo::batch {

std::string filesAddedText(int count) {
    return std::to_string(count) + (count < 2 ? " file added" : " files added");
}

std::string filesConvertedText(int count, int incomplete) {
    std::string text = std::to_string(count) + (count == 1 ? " file converted" : " files converted");
    if (incomplete > 0)
        text += " (" + std::to_string(incomplete) + " may be incomplete)";
    return text;
}

// The sum is made unsigned, where overflow is defined, then turned back to signed: 2147483647
// raised by 1 is stored as -2147483648.
int raiseTotalFile(settings::UserDefaults& store, int count) {
    store.registerDefaultsFile();
    // Signed 32-bit arithmetic, wrapping as the stored total always has.
    const auto total =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(store.integerForKey(settings::kTotalFile)) +
                                  static_cast<std::uint32_t>(count));
    store.setInteger(settings::kTotalFile, total);
    return total;
}

void clearTotalFile(settings::UserDefaults& store) {
    store.registerDefaultsFile();
    store.setInteger(settings::kTotalFile, 0);
}

std::string totalFileText(const settings::UserDefaults& store) {
    return store.stringForKey(settings::kTotalFile).value_or(std::string());
}

// Only an exact match counts: 150 is a threshold, 149 and 151 are not, so the answer depends on
// the totals at which a caller asks.
bool isRatingThreshold(long long total) {
    static constexpr std::array<long long, 6> kThresholds{50, 150, 400, 600, 800, 1000};
    return std::find(kThresholds.begin(), kThresholds.end(), total) != kThresholds.end();
}

} // namespace pictavo::batch
