#include "worker/child/Sandbox.h"

#include <linux/landlock.h>
#include <seccomp.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

// The kernel's rule set attributes as of its Landlock ABI 6; the installed headers may be older. The
// kernel takes the struct's size and ignores nothing it does not know (it refuses a size it cannot use).
struct RulesetAttributes {
    __u64 handled_access_fs = 0;
    __u64 handled_access_net = 0;
    __u64 scoped = 0;
};
constexpr __u64 kTruncate = 1ULL << 14;         // LANDLOCK_ACCESS_FS_TRUNCATE, ABI 3
constexpr __u64 kBindTCP = 1ULL << 0;           // LANDLOCK_ACCESS_NET_BIND_TCP, ABI 4
constexpr __u64 kConnectTCP = 1ULL << 1;        // LANDLOCK_ACCESS_NET_CONNECT_TCP, ABI 4
constexpr __u64 kScopeAbstractUnix = 1ULL << 0; // LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET, ABI 6
constexpr __u64 kScopeSignal = 1ULL << 1;       // LANDLOCK_SCOPE_SIGNAL, ABI 6

class Ruleset {
  public:
    explicit Ruleset(int fd) : m_fd(fd) {}
    ~Ruleset() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

// Landlock: reading stays open (fonts, image files, the drawing through /proc/self/fd), every kind of
// write is refused, TCP is refused, and signals and abstract sockets cannot reach processes outside the
// sandbox.
bool applyLandlock(bool& applied, std::string& error) {
    applied = false;
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return true; // no Landlock in this kernel: the seccomp filter is all there is
    __u64 writes = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                   LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                   LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                   LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        writes |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        writes |= kTruncate;
    RulesetAttributes attributes;
    attributes.handled_access_fs = writes | LANDLOCK_ACCESS_FS_EXECUTE;
    std::size_t size = offsetof(RulesetAttributes, handled_access_net);
    if (abi >= 4) {
        attributes.handled_access_net = kBindTCP | kConnectTCP;
        size = offsetof(RulesetAttributes, scoped);
    }
    if (abi >= 6) {
        attributes.scoped = kScopeAbstractUnix | kScopeSignal;
        size = sizeof attributes;
    }
    Ruleset ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (ruleset.fd() < 0) {
        error = std::string("cannot make the file-system rules: ") + std::strerror(errno);
        return false;
    }
    if (::syscall(SYS_landlock_restrict_self, ruleset.fd(), 0) != 0) {
        error = std::string("cannot apply the file-system rules: ") + std::strerror(errno);
        return false;
    }
    applied = true;
    return true;
}

class Filter {
  public:
    Filter() : m_context(seccomp_init(SCMP_ACT_ALLOW)) {}
    ~Filter() {
        if (m_context)
            seccomp_release(m_context);
    }
    bool valid() const { return m_context != nullptr; }
    scmp_filter_ctx get() const { return m_context; }

    // Refuses the call with errno (ENOSYS for calls the libraries have a fallback for).
    bool refuse(int call, int error = EPERM) { return add(call, error, 0, nullptr); }
    bool refuseWhen(int call, int error, std::initializer_list<scmp_arg_cmp> conditions) {
        return add(call, error, static_cast<unsigned>(conditions.size()), conditions.begin());
    }

  private:
    bool add(int call, int error, unsigned count, const scmp_arg_cmp* conditions) {
        if (call < 0)
            return true; // not a call of this architecture
        return seccomp_rule_add_array(m_context, SCMP_ACT_ERRNO(error), call, count, conditions) == 0;
    }

    scmp_filter_ctx m_context;
};

bool applyFilter(std::string& error) {
    Filter filter;
    if (!filter.valid()) {
        error = "cannot make the system call filter";
        return false;
    }
    bool ok = true;
    // No network, nor any other socket: the worker's one socket was made by its parent.
    for (const char* name : {"socket", "socketpair", "connect", "bind", "listen", "accept", "accept4"})
        ok &= filter.refuse(seccomp_syscall_resolve_name(name), EACCES);
    // No new processes or programs. Threads stay: clone with CLONE_THREAD; glibc falls back from clone3.
    for (const char* name : {"execve", "execveat", "fork", "vfork"})
        ok &= filter.refuse(seccomp_syscall_resolve_name(name));
    ok &= filter.refuseWhen(SCMP_SYS(clone), EPERM, {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)});
    ok &= filter.refuse(seccomp_syscall_resolve_name("clone3"), ENOSYS);
    // Signals only to itself.
    const pid_t self = ::getpid();
    ok &= filter.refuseWhen(SCMP_SYS(kill), EPERM, {SCMP_A0(SCMP_CMP_NE, static_cast<scmp_datum_t>(self))});
    ok &= filter.refuseWhen(SCMP_SYS(tgkill), EPERM, {SCMP_A0(SCMP_CMP_NE, static_cast<scmp_datum_t>(self))});
    ok &= filter.refuseWhen(SCMP_SYS(rt_sigqueueinfo), EPERM,
                            {SCMP_A0(SCMP_CMP_NE, static_cast<scmp_datum_t>(self))});
    ok &= filter.refuseWhen(SCMP_SYS(rt_tgsigqueueinfo), EPERM,
                            {SCMP_A0(SCMP_CMP_NE, static_cast<scmp_datum_t>(self))});
    // Nothing typed into a terminal it still has as a descriptor (the caller's standard error), nor a
    // terminal taken as its own or its console output redirected. Asking what a descriptor is (isatty's
    // TCGETS, FIONREAD and the like) stays. The kernel reads the request as 32 bits.
    for (const unsigned long request : {TIOCSTI, TIOCLINUX, TIOCSCTTY, TIOCCONS, TIOCSETD})
        ok &= filter.refuseWhen(
            SCMP_SYS(ioctl), EPERM,
            {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffULL, static_cast<scmp_datum_t>(request))});
    // Its limits stay as set; reading them (prlimit64 without a new value) is fine.
    ok &= filter.refuse(SCMP_SYS(setrlimit));
    ok &= filter.refuseWhen(SCMP_SYS(prlimit64), EPERM, {SCMP_A2(SCMP_CMP_NE, 0)});
    for (const char* name : {"tkill",
                             "ptrace",
                             "process_vm_readv",
                             "process_vm_writev",
                             "pidfd_open",
                             "pidfd_getfd",
                             "pidfd_send_signal",
                             "mount",
                             "umount2",
                             "pivot_root",
                             "chroot",
                             "unshare",
                             "setns",
                             "bpf",
                             "perf_event_open",
                             "userfaultfd",
                             "keyctl",
                             "add_key",
                             "request_key",
                             "io_uring_setup",
                             "io_uring_enter",
                             "io_uring_register",
                             "kexec_load",
                             "kexec_file_load",
                             "init_module",
                             "finit_module",
                             "delete_module",
                             "reboot",
                             "swapon",
                             "swapoff",
                             "acct",
                             "open_by_handle_at",
                             "name_to_handle_at",
                             "fanotify_init",
                             "move_mount",
                             "open_tree",
                             "fsopen",
                             "fsmount",
                             "fsconfig",
                             "mount_setattr",
                             "landlock_create_ruleset",
                             "landlock_add_rule",
                             "personality"})
        ok &= filter.refuse(seccomp_syscall_resolve_name(name));
    // Nothing may be written by path, whatever Landlock does or does not do.
    for (scmp_datum_t flag :
         {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR), scmp_datum_t(O_CREAT), scmp_datum_t(O_TRUNC)}) {
        ok &= filter.refuseWhen(SCMP_SYS(open), EACCES, {SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)});
        ok &= filter.refuseWhen(SCMP_SYS(openat), EACCES, {SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)});
    }
    ok &= filter.refuse(seccomp_syscall_resolve_name("openat2"), ENOSYS);
    for (const char* name :
         {"creat",    "mkdir",     "mkdirat",   "rmdir",    "unlink",    "unlinkat",    "rename",
          "renameat", "renameat2", "link",      "linkat",   "symlink",   "symlinkat",   "truncate",
          "mknod",    "mknodat",   "chmod",     "fchmodat", "chown",     "lchown",      "fchownat",
          "utimes",   "utimensat", "futimesat", "setxattr", "lsetxattr", "removexattr", "lremovexattr"})
        ok &= filter.refuse(seccomp_syscall_resolve_name(name), EACCES);
    if (!ok) {
        error = "cannot make the system call filter";
        return false;
    }
    if (const int loaded = seccomp_load(filter.get()); loaded != 0) {
        error = std::string("cannot apply the system call filter: ") + std::strerror(-loaded);
        return false;
    }
    return true;
}

} // namespace

bool applySandbox(SandboxReport& report, std::string& error, bool withLandlock) {
    // Needed by both layers without privileges, and keeps set-user-ID programs out of reach anyway.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        error = std::string("cannot drop privileges: ") + std::strerror(errno);
        return false;
    }
    // No core dumps of a crashed parse, and no other process of the user may trace this one.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    report.landlock = false;
    return (!withLandlock || applyLandlock(report.landlock, error)) && applyFilter(error);
}

} // namespace pictavo::worker
