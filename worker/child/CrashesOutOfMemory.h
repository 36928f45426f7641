// A worker that runs out of memory inside a C library (fontconfig, cairo, glib) does not end through the
// new-handler: the library dereferences the null pointer malloc gave it, or aborts. Such a crash is
// reported as running out of memory when the process has almost no address space left.
#pragma once

#include <cstdint>

namespace pictavo::worker {

// From now on, a crash (SIGSEGV, SIGBUS, SIGABRT, SIGTRAP) ends the process with kExitOutOfMemory when
// less than an eighth of limitBytes (at least 4 MiB) can still be mapped, and as the crash it is
// otherwise. Call after the memory limit is set; does nothing in a sanitizer build, whose runtime
// handles those signals and counts the heap instead.
void reportCrashesOutOfMemory(std::uint64_t limitBytes);

} // namespace pictavo::worker
