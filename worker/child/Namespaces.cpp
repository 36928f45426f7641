#include "worker/child/Namespaces.h"

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <string>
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

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// The user and group it had outside are its own inside too, instead of the overflow numbers of a user
// namespace without a map: what it makes in its own mounts (PrivateMounts.h) needs an owner, and its
// files keep the owner they show outside. A map of one's own numbers is what an unprivileged user may
// write; groups can then no longer be changed (setgroups is refused first, as the kernel requires).
void mapOwnIds(uid_t user, gid_t group) {
    writeFile("/proc/self/setgroups", "deny") &&
        writeFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") &&
        writeFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

} // namespace

bool inOwnNamespaces() {
    return ownNamespaces();
}

bool enterOwnNamespaces() {
    if (ownNamespaces())
        return true;
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    ownNamespaces() = ::unshare(kNamespaces) == 0;
    if (ownNamespaces())
        mapOwnIds(user, group);
    return ownNamespaces();
}

pid_t forkIntoOwnNamespaces() {
    // The raw call, as fork() makes it (glibc's fork takes no flags); in a process of one thread none of
    // glibc's locks can be held by another.
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    const long pid =
        ::syscall(SYS_clone, kNamespaces | CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ownNamespaces() = true;
        mapOwnIds(user, group);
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
