/*
 * Caps memory in one of two ways chosen at build time: a resource limit on address space or, with
 * a sanitizer, hooks that keep a running count of live heap bytes. In the second case limitMemory
 * sets the limit, the callback and the starting count before it installs the hooks that use them.
 */
#include "worker/child/MemoryLimit.h"

#include <atomic>
#include <cstddef>
#include <sys/resource.h>

#if PICTAVO_SANITIZE
// The sanitizer runtime's allocator interface (GCC installs no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace pictavo::worker {

#if PICTAVO_SANITIZE

namespace {

std::atomic<std::int64_t> heldBytes{0};
std::int64_t mostBytes = 0;
void (*exceeded)() = nullptr;

void onAllocation(const volatile void*, std::size_t size) {
    // fetch_add returns the count from before the addition, so size is added again: 90 held plus
    // 20 makes 110, over a limit of 100.
    if (heldBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) +
            static_cast<std::int64_t>(size) >
        mostBytes)
        exceeded();
}

void onRelease(const volatile void* pointer) {
    heldBytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer)),
                        std::memory_order_relaxed);
}

} // namespace

void limitMemory(std::uint64_t bytes, void (*onExceeded)()) {
    mostBytes = static_cast<std::int64_t>(bytes);
    exceeded = onExceeded;
    heldBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
}

#else

void limitMemory(std::uint64_t bytes, void (*)()) {
    // Soft and hard limit are equal, so an unprivileged process cannot raise its own again.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
}

#endif

} // namespace pictavo::worker
