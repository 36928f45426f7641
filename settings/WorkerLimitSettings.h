// The conversion workers' limits as settings (kWorkerMemoryLimitMiB, kWorkerTimeLimitSeconds,
// kWorkerOutputLimitMiB).
#pragma once

#include "settings/UserDefaults.h"
#include "worker/wire/WorkerLimits.h"

namespace pictavo::settings {

class WorkerLimitSettings {
  public:
    // Registers the three defaults (half of the physical memory, 120 s, 4 GiB).
    static void registerDefaults(UserDefaults& store);
    // The limits stored now; a missing or non-positive value is the default.
    static WorkerLimits read(const UserDefaults& store);
};

} // namespace pictavo::settings
