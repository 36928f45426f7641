// The restrictions a conversion worker puts on itself before it reads the drawing, the thumbnailer's
// child too.
//
// Allowed: reading the files a reader needs (libraries, fonts, locale data, our own modules, its image
// store, the drawing it was given open), writing to the descriptors it was given, memory, threads, clocks
// and signals to itself. Refused: creating, writing, renaming or removing any file, and changing any
// file's mode, owner, times, attributes or flags, by path or by descriptor; every socket (so no
// network); new processes and programs; other processes (signals, priorities, processors, their /proc);
// the terminal; System V and POSIX IPC; the host's names, clocks and log; changes of its own limits; and
// the kernel's debugging, mounting, module, namespace, key and BPF interfaces.
//
// Four layers, in this order: namespaces of its own where the kernel lets a user make them (Namespaces.h),
// with the terminals and other processes' /proc covered in them (PrivateMounts.h);
// no capability, no new privileges; Landlock's file-system rules where the kernel has them (Landlock.h);
// and last the system call filter, an allow-list (SyscallPolicy.h), whose refusals of calls nobody
// allowed are told by RefusedCall.h. The filter alone refuses every write, metadata change, IPC object
// and call to another process, so a kernel with neither namespaces nor Landlock loses only the narrowed
// reads. Nothing needs more: the worker's files go to its parent as messages, and so does the
// thumbnailer's PNG.
#pragma once

#include "worker/child/Landlock.h"

#include <string>

namespace pictavo::worker {

struct SandboxOptions {
    ReadableFiles readable; // beyond the system's, the program's own folder and our modules' folder
    bool landlock = true;   // false: as on a kernel without Landlock (for the worker's probe)
    bool namespaces = true; // false: as on a kernel without unprivileged user namespaces (the probe)
};

struct SandboxReport {
    bool landlock = false;         // the kernel applied the file-system rules
    bool namespaces = false;       // the process is in namespaces of its own
    bool terminalsCovered = false; // in them, /dev/pts is an empty folder (PrivateMounts.h)
    bool processesCovered = false; // in them, /proc holds only its own /proc/self
};

bool applySandbox(const SandboxOptions& options, SandboxReport& report, std::string& error);

} // namespace pictavo::worker
