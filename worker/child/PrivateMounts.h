// What a reader in a mount namespace of its own no longer sees, whether or not the kernel has Landlock:
// the terminals (an empty folder over /dev/pts, a file nobody may open over /dev/tty and /dev/ptmx) and every
// other process (a folder over /proc that holds only its own /proc/self). Mounted in its own namespace
// only, so nobody else's view changes; once the system call filter is on, nothing can be mounted or
// unmounted again.
#pragma once

namespace pictavo::worker {

struct PrivateMountReport {
    bool terminals = false; // /dev/pts covered
    bool processes = false; // /proc covered, its own /proc/self kept
};

// For a process in namespaces of its own (Namespaces.h), before its capabilities are dropped. Whatever the
// kernel refuses stays as it was (Landlock's rules and the filter still stand).
PrivateMountReport coverTerminalsAndProcesses();

} // namespace pictavo::worker
