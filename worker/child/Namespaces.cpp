#include "worker/child/Namespaces.h"

#include <csignal>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

constexpr int kNamespaces = CLONE_NEWUSER | CLONE_NEWIPC | CLONE_NEWNS;

bool& ownNamespaces() {
    static bool own = false;
    return own;
}

} // namespace

bool inOwnNamespaces() {
    return ownNamespaces();
}

bool enterOwnNamespaces() {
    if (ownNamespaces())
        return true;
    ownNamespaces() = ::unshare(kNamespaces) == 0;
    return ownNamespaces();
}

pid_t forkIntoOwnNamespaces() {
    // The raw call, as fork() makes it (glibc's fork takes no flags); in a process of one thread none of
    // glibc's locks can be held by another.
    const long pid =
        ::syscall(SYS_clone, kNamespaces | CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ownNamespaces() = true;
        return 0;
    }
    if (pid > 0)
        return static_cast<pid_t>(pid);
    return ::fork();
}

void dropCapabilities() {
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    // Up to the first number the kernel does not know.
    for (int capability = 0; ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability)
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    ::syscall(SYS_capset, &header, none);
}

} // namespace pictavo::worker
