// The restrictions a conversion worker puts on itself before it reads the drawing.
//
// Allowed: reading files (the libraries' own data such as fonts, and the image store's files), writing
// to the descriptors it was given, and making threads. Refused: creating, writing, renaming or removing
// any file by path, every socket (so no network), new processes and programs, signals to other
// processes, the terminal requests that type into a terminal or take one, changes of its own limits, and
// the kernel's debugging, mounting, module, key and BPF interfaces.
//
// Two layers: a seccomp filter (libseccomp) for the system calls, and a Landlock rule set for the file
// system and TCP. Where the kernel has no Landlock, the filter alone refuses every write-open of a path.
// Nothing needs more: the worker's files go to its parent as messages, and so does the thumbnailer's PNG.
#pragma once

#include <string>

namespace pictavo::worker {

struct SandboxReport {
    bool landlock = false; // the kernel applied the file-system rules
};

// withLandlock false leaves Landlock out, as on a kernel without it: only for the worker's probe, which
// shows what the filter alone refuses.
bool applySandbox(SandboxReport& report, std::string& error, bool withLandlock = true);

} // namespace pictavo::worker
