// What one conversion worker may take before it is stopped, and how a stop is told to people.
#pragma once

#include <cstdint>
#include <string>

namespace pictavo {

struct WorkerLimits {
    // Address space of the worker. 0 means the default: half of the physical memory.
    std::uint64_t memoryBytes = 0;
    // Wall time from start to result. 0 means the default of 120 s.
    double seconds = 0;
    // Everything the worker hands back (converted text, images, output files). 0 means 4 GiB.
    std::uint64_t outputBytes = 0;

    static constexpr double kDefaultSeconds = 120;
    static constexpr std::uint64_t kDefaultOutputBytes = std::uint64_t(4) << 30;

    // The limits with every 0 replaced by its default.
    WorkerLimits resolved() const;

    // How the memory and output limits are named in errors, in the unit that shows them: "12 GiB",
    // "1.5 GiB", "512 MiB", "1 MiB", "64 KiB", "100 bytes".
    static std::string sizeText(std::uint64_t bytes);
    // "120 s", "0.5 s", "0.001 s": below a second as many decimals as it takes.
    static std::string secondsText(double seconds);
};

} // namespace pictavo
