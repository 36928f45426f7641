/*
 * Carries the worker limits between their byte and second fields and whole-number settings.
 * Registration puts the defaults in the fallback domain, where a user's value overrides them, and
 * read builds a fresh WorkerLimits from the store at each call.
 */
#include "settings/WorkerLimitSettings.h"

#include "settings/SettingsKeys.h"

namespace pictavo::settings {

namespace {
constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
}

void WorkerLimitSettings::registerDefaults(UserDefaults& store) {
    // The casts and the division drop fractions, so a default of 1.5 MiB would be registered as 1.
    const WorkerLimits defaults = WorkerLimits{}.resolved();
    store.registerDefaults({
        {std::string(kWorkerMemoryLimitMiB),
         SettingsValue(static_cast<std::int64_t>(defaults.memoryBytes / kMiB))},
        {std::string(kWorkerTimeLimitSeconds), SettingsValue(static_cast<std::int64_t>(defaults.seconds))},
        {std::string(kWorkerOutputLimitMiB),
         SettingsValue(static_cast<std::int64_t>(defaults.outputBytes / kMiB))},
    });
}

WorkerLimits WorkerLimitSettings::read(const UserDefaults& store) {
    WorkerLimits limits;
    // A stored 4096 becomes 4096 * 1048576 = 4294967296 bytes.
    if (const auto memory = store.integerForKey(kWorkerMemoryLimitMiB); memory > 0)
        limits.memoryBytes = static_cast<std::uint64_t>(memory) * kMiB;
    if (const auto seconds = store.integerForKey(kWorkerTimeLimitSeconds); seconds > 0)
        limits.seconds = static_cast<double>(seconds);
    if (const auto output = store.integerForKey(kWorkerOutputLimitMiB); output > 0)
        limits.outputBytes = static_cast<std::uint64_t>(output) * kMiB;
    return limits;
}

} // namespace pictavo::settings
