// Every C++ allocation of the program that links this starts as zero bytes.
//
// libcdr reads some path points from memory it allocated and never wrote (the spare room of a vector of
// points), so what happened to be there before decided the drawing's output: the same drawing gave other
// bytes in another output folder, under another MALLOC_PERTURB_, in a worker and in process. libcdr and
// librevenge allocate only through operator new, so filling what it returns makes those reads give the
// same value every time. glibc's M_PERTURB would not do: blocks handed out from its per-thread cache are
// not filled. Linked into the programs that parse drawings, whose definitions replace libstdc++'s for
// every library they load, the in-process converter module's included.
//
// The matching deletes are defined here too: what these return came from malloc, and AddressSanitizer
// reports a block from malloc freed by a delete it did not replace as a mismatch.
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The largest block glibc's per-thread cache of freed blocks holds.
constexpr std::size_t kLargestCachedBlock = 1032;

void* zeroFilled(std::size_t size) {
    if (size == 0)
        size = 1;
    for (;;) {
        // Small blocks by malloc and a fill: calloc bypasses the per-thread cache of freed blocks. Larger
        // ones never come from that cache, and calloc leaves the fresh pages it maps or grows the heap
        // by as the kernel gave them, already zero, where a fill would touch every one of them.
        void* block = size > kLargestCachedBlock ? std::calloc(1, size) : std::malloc(size);
        if (block)
            return size > kLargestCachedBlock ? block : std::memset(block, 0, size);
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void* operator new(std::size_t size) {
    return zeroFilled(size);
}

void* operator new[](std::size_t size) {
    return zeroFilled(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return zeroFilled(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return zeroFilled(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
