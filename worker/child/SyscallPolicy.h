// The system calls a sandboxed reader may make: an allow-list. Every call not named here is refused; how
// depends on what it is (SyscallPolicy.cpp writes the groups down with their reasons):
//   - allowed by name: reading, memory, its own descriptors and threads, clocks, signals to itself;
//   - refused with an errno: calls the libraries try and do without (a font cache they would write, a
//     terminal they would ask about, clone3 that glibc falls back from);
//   - ended at once (the process is killed by SIGSYS): calls only an attack makes (tracing, other
//     processes' memory, the kernel's module, mount, namespace, key and BPF interfaces);
//   - anything else ends the process through RefusedCall's handler, which names the call, so that a
//     library that needs a call nobody allowed fails its drawing with that name instead of going on with
//     an error it was never meant to see.
#pragma once

#include <string>

namespace pictavo::worker {

// Loads the filter into this process (and every thread it makes later). False with error when it could
// not be made or loaded.
bool applySyscallPolicy(std::string& error);

} // namespace pictavo::worker
