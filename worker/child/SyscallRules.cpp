#include "worker/child/SyscallRules.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <initializer_list>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

class Filter {
  public:
    explicit Filter(scmp_filter_ctx context) : m_context(context) {}

    bool ok() const { return m_ok; }

    void allow(std::initializer_list<const char*> names) {
        for (const char* name : names)
            add(SCMP_ACT_ALLOW, name, {});
    }
    void allowWhen(const char* name, std::initializer_list<scmp_arg_cmp> conditions) {
        add(SCMP_ACT_ALLOW, name, conditions);
    }
    void refuse(std::initializer_list<const char*> names, int error) {
        for (const char* name : names)
            add(SCMP_ACT_ERRNO(error), name, {});
    }
    void refuseWhen(const char* name, int error, std::initializer_list<scmp_arg_cmp> conditions) {
        add(SCMP_ACT_ERRNO(error), name, conditions);
    }
    void kill(std::initializer_list<const char*> names) {
        for (const char* name : names)
            add(SCMP_ACT_KILL_PROCESS, name, {});
    }
    void killWhen(const char* name, std::initializer_list<scmp_arg_cmp> conditions) {
        add(SCMP_ACT_KILL_PROCESS, name, conditions);
    }

  private:
    void add(std::uint32_t action, const char* name, std::initializer_list<scmp_arg_cmp> conditions) {
        const int call = seccomp_syscall_resolve_name(name);
        if (call < 0)
            return; // not a call of this architecture
        m_ok =
            m_ok && seccomp_rule_add_array(m_context, action, call, static_cast<unsigned>(conditions.size()),
                                           conditions.begin()) == 0;
    }

    scmp_filter_ctx m_context;
    bool m_ok = true;
};

// The kernel reads an ioctl's request, an fcntl's command and a prctl's option as 32 bits.
scmp_arg_cmp low32(unsigned argument, unsigned long value) {
    return SCMP_CMP(argument, SCMP_CMP_MASKED_EQ, 0xffffffffULL, static_cast<scmp_datum_t>(value));
}

} // namespace

bool addSyscallRules(scmp_filter_ctx context) {
    Filter filter(context);

    // Reading: files opened read-only (below), their contents, metadata and folders.
    filter.allow({"read",      "readv",      "pread64",  "preadv",   "preadv2",    "lseek",
                  "fstat",     "newfstatat", "stat",     "lstat",    "statx",      "fstatfs",
                  "statfs",    "getdents64", "getdents", "readlink", "readlinkat", "access",
                  "faccessat", "faccessat2", "getcwd",   "fadvise64"});
    // Its own descriptors: the channel, standard error and the memory files of an export.
    filter.allow({"write", "writev", "pwrite64",  "fsync",    "fdatasync", "close",    "dup",
                  "dup2",  "dup3",   "ftruncate", "sendto",   "sendmsg",   "recvfrom", "recvmsg",
                  "poll",  "ppoll",  "select",    "pselect6", "eventfd2",  "pipe2"});
    // Opening a path only to read it: no flag that writes, creates, truncates or appends. Refused with
    // EACCES, as a folder one may not write to: fontconfig tries to write a stale cache and does without.
    // O_TMPFILE by the kernel's bit alone: glibc's includes O_DIRECTORY, which reading a folder sets.
    constexpr scmp_datum_t kTemporaryFile = 020000000;
    constexpr scmp_datum_t kWrites = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | kTemporaryFile;
    filter.allowWhen("openat", {SCMP_A2(SCMP_CMP_MASKED_EQ, kWrites, 0)});
    filter.allowWhen("open", {SCMP_A1(SCMP_CMP_MASKED_EQ, kWrites, 0)});
    for (const scmp_datum_t flag : {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR), scmp_datum_t(O_CREAT),
                                    scmp_datum_t(O_TRUNC), scmp_datum_t(O_APPEND), kTemporaryFile}) {
        filter.refuseWhen("openat", EACCES, {SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)});
        filter.refuseWhen("open", EACCES, {SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)});
    }
    filter.refuse({"openat2"}, ENOSYS); // its flags are out of the filter's reach; glibc never needs it
    // An export's files are anonymous memory files, never executable, never shared with a path.
    filter.allowWhen("memfd_create",
                     {SCMP_A1(SCMP_CMP_MASKED_EQ, ~scmp_datum_t(MFD_CLOEXEC | MFD_ALLOW_SEALING), 0)});
    // Descriptor flags, duplicates and seals: the operations glibc, glib and the libraries use.
    for (const unsigned long command :
         {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD, F_DUPFD_CLOEXEC, F_ADD_SEALS, F_GET_SEALS})
        filter.allowWhen("fcntl", {low32(1, command)});
    // Memory: the heap, new anonymous memory and files mapped to read them. Code is mapped only from a
    // file (the dynamic loader opening a module or a gdk-pixbuf loader after the filter is on); memory
    // never becomes executable after it was mapped.
    filter.allow({"brk", "munmap", "mremap", "madvise", "mincore", "membarrier"});
    filter.allowWhen("mmap", {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    filter.allowWhen("mmap", {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC),
                              SCMP_A3(SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, 0)});
    filter.allowWhen("mprotect", {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    filter.refuseWhen("mprotect", EACCES, {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, PROT_EXEC)});
    // Threads (pango and fontconfig start some) and waiting: clone only for a thread of this process;
    // glibc falls back to clone from clone3, whose flags the filter cannot read.
    filter.allowWhen("clone", {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)});
    filter.refuse({"clone3"}, ENOSYS);
    filter.allow({"futex", "futex_waitv", "set_robust_list", "get_robust_list", "rseq", "set_tid_address",
                  "sched_yield", "sched_getaffinity", "sched_getparam", "sched_getscheduler",
                  "sched_get_priority_max", "sched_get_priority_min", "nanosleep", "clock_nanosleep", "pause",
                  "restart_syscall", "exit", "exit_group"});
    // Who and where it is, clocks and random bytes: answers about itself only.
    filter.allow({"getpid",      "gettid",        "getppid",      "getuid",       "geteuid", "getgid",
                  "getegid",     "getresuid",     "getresgid",    "getgroups",    "getpgrp", "getpgid",
                  "getsid",      "uname",         "sysinfo",      "getrusage",    "times",   "getrlimit",
                  "getpriority", "clock_gettime", "clock_getres", "gettimeofday", "time",    "getrandom"});
    // Its limits as they are: prlimit64 reads them and changes nothing.
    filter.allowWhen("prlimit64", {SCMP_A2(SCMP_CMP_EQ, 0)});
    // Signal handling, and signals to itself only: kill and tgkill are allowed here and refused for any
    // process but this one by the small filter loaded with this program (SyscallPolicy.cpp), which knows
    // its number; tkill could name any thread and glibc never uses it.
    filter.allow({"rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "rt_sigpending", "rt_sigtimedwait",
                  "rt_sigsuspend", "sigaltstack", "signalfd4", "kill", "tgkill", "rt_sigqueueinfo",
                  "rt_tgsigqueueinfo"});
    // prctl: naming its threads (glib), naming memory (glibc's malloc), and reading what it was given.
    for (const unsigned long option :
         {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_GET_NO_NEW_PRIVS, PR_GET_SECCOMP, PR_CAPBSET_READ})
        filter.allowWhen("prctl", {low32(0, option)});
    filter.refuseWhen("prctl", EINVAL, {low32(0, 0x53564d41)}); // PR_SET_VMA: glibc names its arenas
    // ioctl: only the questions isatty and the terminal size ask (glibc's stdio, glib), each answered as
    // for a descriptor that is no terminal; every other request ends the process.
    for (const unsigned long request : {TCGETS, TIOCGWINSZ, TIOCGPGRP})
        filter.refuseWhen("ioctl", ENOTTY, {low32(1, request)});

    // Writing by path, which fontconfig and glib may try: refused as a file system one may not write to.
    filter.refuse({"creat", "mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat",
                   "renameat2", "link", "linkat", "symlink", "symlinkat", "truncate", "mknod", "mknodat"},
                  EACCES);
    // Metadata, of a file by path or by a descriptor: modes, owners, times, extended attributes, flags.
    filter.refuse({"chmod",      "fchmod",      "fchmodat",     "fchmodat2",    "chown",
                   "fchown",     "lchown",      "fchownat",     "utime",        "utimes",
                   "utimensat",  "futimesat",   "setxattr",     "lsetxattr",    "fsetxattr",
                   "setxattrat", "removexattr", "lremovexattr", "fremovexattr", "removexattrat"},
                  EPERM);
    // Sockets: the worker's one socket was made by its parent. EACCES, as glib's network probes expect.
    filter.refuse({"socket", "socketpair", "connect", "bind", "listen", "accept", "accept4"}, EACCES);
    // The world outside: the host's names, its clocks, the kernel's log, other processes' priorities and
    // processors, System V and POSIX message queues, shared memory and semaphores.
    filter.refuse({"sethostname",
                   "setdomainname",
                   "clock_settime",
                   "settimeofday",
                   "adjtimex",
                   "clock_adjtime",
                   "syslog",
                   "setpriority",
                   "sched_setaffinity",
                   "sched_setparam",
                   "sched_setscheduler",
                   "sched_setattr",
                   "ioprio_set",
                   "shmget",
                   "shmat",
                   "shmctl",
                   "shmdt",
                   "msgget",
                   "msgsnd",
                   "msgrcv",
                   "msgctl",
                   "semget",
                   "semop",
                   "semtimedop",
                   "semctl",
                   "mq_open",
                   "mq_unlink",
                   "mq_timedsend",
                   "mq_timedreceive",
                   "mq_notify",
                   "mq_getsetattr"},
                  EPERM);
    // New processes and programs, and its limits raised: refused (glibc's posix_spawn and the like).
    filter.refuse({"fork", "vfork", "execve", "execveat", "setrlimit"}, EPERM);
    filter.refuseWhen("clone", EPERM, {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)});

    // Only an attack makes these: the process ends at once.
    filter.kill({"ptrace",
                 "process_vm_readv",
                 "process_vm_writev",
                 "process_madvise",
                 "pidfd_open",
                 "pidfd_getfd",
                 "pidfd_send_signal",
                 "tkill",
                 "kcmp",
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
                 "quotactl",
                 "open_by_handle_at",
                 "name_to_handle_at",
                 "fanotify_init",
                 "move_mount",
                 "open_tree",
                 "fsopen",
                 "fsmount",
                 "fsconfig",
                 "fspick",
                 "mount_setattr",
                 "landlock_create_ruleset",
                 "landlock_add_rule",
                 "landlock_restrict_self",
                 "personality",
                 "seccomp",
                 "setuid",
                 "setgid",
                 "setreuid",
                 "setregid",
                 "setresuid",
                 "setresgid",
                 "setgroups",
                 "setfsuid",
                 "setfsgid",
                 "capset",
                 "vhangup",
                 "lookup_dcookie",
                 "iopl",
                 "ioperm",
                 "modify_ldt",
                 "uselib",
                 "ustat",
                 "sysfs",
                 "nfsservctl",
                 "_sysctl"});
    // Typing into a terminal, taking one, redirecting its console.
    for (const unsigned long request : {TIOCSTI, TIOCLINUX, TIOCSCTTY, TIOCCONS, TIOCSETD})
        filter.killWhen("ioctl", {low32(1, request)});
    return filter.ok();
}

} // namespace pictavo::worker
