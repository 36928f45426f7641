// The texts of the batch window's status line, and the queued-drawings total
// with the rating prompt's thresholds.
#pragma once

#include <string>

namespace pictavo::settings {
class UserDefaults;
}

namespace pictavo::batch {

// "1 file added", "3 files added": fewer than 2 reads singular.
std::string filesAddedText(int count);
// "1 file converted", "2 files converted": exactly 1 reads singular; with incomplete ones among them,
// "5 files converted (2 may be incomplete)".
std::string filesConvertedText(int count, int incomplete = 0);

// The total ("TotalFile") raised by count, stored and returned.
int raiseTotalFile(settings::UserDefaults& store, int count);
// The total set to 0.
void clearTotalFile(settings::UserDefaults& store);
// The total as the window shows it: its decimal text, empty when none is stored.
std::string totalFileText(const settings::UserDefaults& store);

// 50, 150, 400, 600, 800 and 1000: the totals at which the rating panel comes up.
bool isRatingThreshold(long long total);

} // namespace pictavo::batch
