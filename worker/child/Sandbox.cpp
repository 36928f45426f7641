#include "worker/child/Sandbox.h"

#include "base/ModulePath.h"
#include "worker/child/Namespaces.h"
#include "worker/child/PrivateMounts.h"
#include "worker/child/RefusedCall.h"
#include "worker/child/SyscallPolicy.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/prctl.h>

namespace pictavo::worker {

bool applySandbox(const SandboxOptions& options, SandboxReport& report, std::string& error) {
    if (!reportRefusedCalls()) {
        error = std::string("cannot report refused system calls: ") + std::strerror(errno);
        return false;
    }
    report.namespaces = options.namespaces && enterOwnNamespaces();
    if (report.namespaces) {
        const PrivateMountReport covered = coverTerminalsAndProcesses();
        report.terminalsCovered = covered.terminals;
        report.processesCovered = covered.processes;
    }
    dropCapabilities();
    // Needed by both of the next layers without privileges; keeps set-user-ID programs out of reach anyway.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        error = std::string("cannot drop privileges: ") + std::strerror(errno);
        return false;
    }
    // No core dumps of a crashed parse, and no other process of the user may trace this one.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    report.landlock = false;
    if (options.landlock) {
        ReadableFiles readable = options.readable;
        // Our own programs and modules, where they were built or installed.
        const std::filesystem::path program = std::filesystem::path(ownProgramPath()).parent_path();
        if (!program.empty()) {
            readable.folders.push_back(program.string());
            readable.folders.push_back((program / ".." / "libexec" / "pictavo").string());
        }
        if (!applyLandlock(readable, report.landlock, error))
            return false;
    }
    return applySyscallPolicy(error);
}

} // namespace pictavo::worker
