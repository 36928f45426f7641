// The memory a process that parses drawings may take.
#pragma once

#include <cstdint>

namespace pictavo::worker {

// Limits the process to about bytes of memory, from now on. Normally the address space (RLIMIT_AS):
// allocations beyond it fail, and the new-handler the caller set decides what then happens. In a
// sanitizer build, whose runtime reserves terabytes of address space before main, the heap instead: the
// bytes held by live allocations are counted, and onExceeded runs (inside the allocation that crossed the
// limit, so it must end the process without allocating).
void limitMemory(std::uint64_t bytes, void (*onExceeded)());

} // namespace pictavo::worker
