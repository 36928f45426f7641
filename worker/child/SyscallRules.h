// The allow-list of a sandboxed reader's system calls, written with libseccomp (SyscallPolicy.h says what
// each kind of rule does). It is compiled into a BPF program once, while the project is built
// (make-syscall-filter.cpp), so that no worker spends its start making it: the workers load that program.
#pragma once

#include <seccomp.h>

namespace pictavo::worker {

// Adds every rule to a filter made with seccomp_init(SCMP_ACT_TRAP); false when one could not be added.
bool addSyscallRules(scmp_filter_ctx context);

} // namespace pictavo::worker
