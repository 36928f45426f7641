// What a sandboxed reader does when its filter refuses a call nobody allowed (SIGSYS from the filter):
// it writes "pictavo-worker: the sandbox refused system call N" on standard error and exits with
// kExitRefusedCall, which its parent turns into an error naming the call. Nothing else: the handler
// allocates nothing and takes no lock, since the refused call may come from any thread at any moment.
#pragma once

namespace pictavo::worker {

// Installs the handler; false when the kernel refused it.
bool reportRefusedCalls();

} // namespace pictavo::worker
