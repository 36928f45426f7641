// A shell command run as on a kernel without Landlock, or without user namespaces for a user: its process
// and everything it starts find none (the call that asks for Landlock's version fails with ENOSYS, as it
// does where the kernel has none; a new user namespace is refused with EPERM, as where they are turned
// off). clone3, whose flags a filter cannot read, is then refused with ENOSYS, and glibc falls back.
#include "tests/support/TestSupport.h"

#include <seccomp.h>

#include <cerrno>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int runWithoutLandlock(const std::string& command) {
    return runOnKernelWithout(command, {.landlock = true});
}

int runOnKernelWithout(const std::string& command, HiddenKernelFeatures hidden) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
        bool ok = filter && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
        if (ok && hidden.landlock)
            ok = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(landlock_create_ruleset), 0) == 0;
        if (ok && hidden.userNamespaces)
            ok = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(unshare), 1,
                                  SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_NEWUSER, CLONE_NEWUSER)) == 0 &&
                 seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                  SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_NEWUSER, CLONE_NEWUSER)) == 0 &&
                 seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
        if (!ok || seccomp_load(filter) != 0)
            _exit(126);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
