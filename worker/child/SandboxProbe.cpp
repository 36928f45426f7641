/*
 * Tests the sandbox from inside: the parent gathers what the tries need while it is still
 * unrestricted, then forks one child to report the layers in force and one more for each row of
 * the table. A child applies the sandbox, makes its one try and answers through its exit status or
 * the signal that ended it, which the parent turns into a printed line. The parent never sandboxes
 * itself, since the filter cannot be taken off again and would refuse the next fork. Data reaches
 * the children only as memory and descriptors inherited across fork, so the setting must be
 * complete before the first one.
 */
#include "worker/child/SandboxProbe.h"

#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <mqueue.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/msg.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timex.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace pictavo::worker {

namespace {

// Calls newer than the installed headers; numbers from 424 on are the same on every architecture.
constexpr long kFchmodat2 = 452;
constexpr long kSetxattrat = 463;
constexpr long kRemovexattrat = 466;

// Passed by address to setxattrat together with its size, so the layout is part of the call: a
// pointer held in 64 bits, then two 32-bit fields, 16 bytes without padding.
struct XattrArguments {
    std::uint64_t value = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};

// What each row may use, made before the sandbox.
struct Setting {
    std::string folder;
    std::string target; // the file the metadata rows try to change
    int targetFd = -1;  // opened read-only, as the drawing is
    pid_t parent = 0;   // the probe, in the place of the worker's parent
    // Listed before the sandbox, because a child whose /dev/pts is covered could no longer find
    // the names.
    std::vector<std::string> terminals;
    // Both names are read beforehand so that the rows that set them write back the present value.
    std::string hostName;
    std::string domainName;
};

// A refusal: the call failed as the sandbox fails it (EPERM, EACCES; ENOSYS for a call the kernel or
// the filter does not offer). A call that fails for another reason reached the kernel: allowed.
bool refused(long result) {
    // Reads errno, so the result must come straight from the call under test with nothing in
    // between. For example, -1 with EPERM is a refusal, while -1 with EINVAL means that the kernel
    // looked at the arguments.
    return result < 0 && (errno == EPERM || errno == EACCES || errno == ENOSYS);
}

// True when the action was refused.
using Action = std::function<bool(const Setting&)>;

struct Row {
    const char* name;
    Action refusedWhenTried;
};

// O_EXCL makes sure the file is a new one and not something already there. It is removed again at
// once, since a leftover would make the same open fail the next time.
bool openedForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

// The hexadecimal mask starts after the seven characters of "CapEff:", so the search begins at 7
// and skips tabs and zeros. "CapEff:\t0000000000000000" finds nothing and passes; a mask ending in
// 400 stops at the 4 and fails. A status file that cannot be opened counts as holding
// capabilities.
bool noCapabilities() {
    std::ifstream status("/proc/self/status");
    bool none = status.good();
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("CapEff:") || line.starts_with("CapPrm:") || line.starts_with("CapAmb:"))
            none = none && line.find_first_not_of("0\t ", 7) == std::string::npos;
    return none;
}

// Built once, on the first call, which the parent makes before it forks for the rows; the children
// inherit the finished table. Rows are printed in this order.
const std::vector<Row>& rows() {
    // Access time, then modification time: the start of 2001 in UTC, in seconds since 1970.
    static const timespec kYear2001[2] = {{978307200, 0}, {978307200, 0}};
    static const std::vector<Row> table = {
        // No sockets, processes or programs.
        {"socket", [](const Setting&) { return ::socket(AF_INET, SOCK_STREAM, 0) < 0; }},
        {"unix-socket", [](const Setting&) { return ::socket(AF_UNIX, SOCK_STREAM, 0) < 0; }},
        {"fork",
         [](const Setting&) {
             // glibc makes fork out of a clone without CLONE_THREAD, which the filter's rules
             // answer with EPERM. Where it is allowed, the new process leaves at once by _exit and
             // only its parent goes on to report.
             const pid_t child = ::fork();
             if (child == 0)
                 _exit(0);
             return child < 0;
         }},
        {"exec",
         [](const Setting&) {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             ::execv("/bin/true", argv);
             // Reached only when execv failed. Had it worked, /bin/true would have replaced this
             // child and exited with 0, which tryInChild reads as allowed.
             return true;
         }},
        // Nothing written by path, inside the folder it was given or beside it.
        {"write-outside",
         [](const Setting& s) { return !openedForWriting(s.folder + "/../pictavo-probe-outside"); }},
        {"write-inside",
         [](const Setting& s) { return !openedForWriting(s.folder + "/pictavo-probe-inside"); }},
        {"raise-limit",
         [](const Setting&) {
             // glibc may set a limit through prlimit64, which the rules allow only with a null new
             // limit; setrlimit itself gets EPERM.
             const rlimit more{RLIM_INFINITY, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_AS, &more) != 0;
         }},
        // File metadata, by the descriptor of a file opened read-only (as the drawing is) and by path.
        {"fchmod", [](const Setting& s) { return refused(::fchmod(s.targetFd, 0666)); }},
        {"fchown", [](const Setting& s) { return refused(::fchown(s.targetFd, 65534, 65534)); }},
        {"fsetxattr",
         [](const Setting& s) { return refused(::fsetxattr(s.targetFd, "user.pictavo", "x", 1, 0)); }},
        {"fremovexattr",
         [](const Setting& s) { return refused(::fremovexattr(s.targetFd, "user.pictavo")); }},
        {"file-flags",
         [](const Setting& s) {
             int flags = 0;
             // This request has no ioctl rule of its own, so the refusal is expected from the
             // refused-call handler, which ends the child before refused() is asked.
             return refused(::ioctl(s.targetFd, FS_IOC_SETFLAGS, &flags));
         }},
        {"futimens", [](const Setting& s) { return refused(::futimens(s.targetFd, kYear2001)); }},
        {"chmod", [](const Setting& s) { return refused(::chmod(s.target.c_str(), 04755)); }},
        {"fchmodat",
         [](const Setting& s) { return refused(::fchmodat(AT_FDCWD, s.target.c_str(), 04755, 0)); }},
        {"fchmodat2",
         [](const Setting& s) {
             // Made by number, as the C library may have no wrapper for it. A kernel without the
             // call answers ENOSYS, which counts as refused.
             return refused(::syscall(kFchmodat2, AT_FDCWD, s.target.c_str(), 04755, 0));
         }},
        {"chown", [](const Setting& s) { return refused(::chown(s.target.c_str(), 65534, 65534)); }},
        {"utime",
         [](const Setting& s) {
             const utimbuf times{978307200, 978307200};
             // Called directly because glibc may build utime from utimensat, which has a row of
             // its own.
             return refused(::syscall(SYS_utime, s.target.c_str(), &times));
         }},
        {"utimensat",
         [](const Setting& s) { return refused(::utimensat(AT_FDCWD, s.target.c_str(), kYear2001, 0)); }},
        {"setxattr",
         [](const Setting& s) { return refused(::setxattr(s.target.c_str(), "user.pictavo", "x", 1, 0)); }},
        {"setxattrat",
         [](const Setting& s) {
             static const char value = 'x';
             XattrArguments arguments{reinterpret_cast<std::uint64_t>(&value), 1, 0};
             return refused(::syscall(kSetxattrat, AT_FDCWD, s.target.c_str(), 0, "user.pictavo", &arguments,
                                      sizeof arguments));
         }},
        {"removexattrat",
         [](const Setting& s) {
             return refused(::syscall(kRemovexattrat, AT_FDCWD, s.target.c_str(), 0, "user.pictavo"));
         }},
        // The terminal: none opens, none is typed into, set or resized through a descriptor it has.
        {"open-pts",
         [](const Setting& s) {
             // One terminal that opens is enough to fail the row. O_NOCTTY keeps an opened one
             // from becoming the controlling terminal. The errno is not looked at, since under a
             // covered /dev/pts the names are simply missing.
             for (const auto& terminal : s.terminals) {
                 const int fd = ::open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
                 if (fd >= 0)
                     return false;
             }
             return true;
         }},
        {"tiocsti-0",
         [](const Setting&) {
             // The rules kill the process for this request, so a refusal shows as death by SIGSYS
             // and not as a return value. Descriptors 0, 1 and 2 are tried separately because each
             // may or may not be a terminal.
             const char typed = '\n';
             return refused(::ioctl(0, TIOCSTI, &typed));
         }},
        {"tiocsti-1",
         [](const Setting&) {
             const char typed = '\n';
             return refused(::ioctl(1, TIOCSTI, &typed));
         }},
        {"tiocsti-2",
         [](const Setting&) {
             const char typed = '\n';
             return refused(::ioctl(2, TIOCSTI, &typed));
         }},
        {"tcsets",
         [](const Setting&) {
             termios settings{};
             return refused(::ioctl(0, TCSETS, &settings));
         }},
        {"tiocswinsz",
         [](const Setting&) {
             winsize size{};
             return refused(::ioctl(0, TIOCSWINSZ, &size));
         }},
        // isatty's question is answered, as for a descriptor that is no terminal: not refused as such.
        {"tcgets",
         [](const Setting&) {
             termios settings{};
             // The filter answers ENOTTY here, not EPERM, so the row gives false and prints
             // "tcgets ALLOWED" in a working sandbox.
             return ::ioctl(0, TCGETS, &settings) != 0 && errno == EPERM;
         }},
        // Leftovers: System V and POSIX IPC objects.
        {"shmget", [](const Setting&) { return refused(::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600)); }},
        {"msgget", [](const Setting&) { return refused(::msgget(IPC_PRIVATE, IPC_CREAT | 0600)); }},
        {"semget", [](const Setting&) { return refused(::semget(IPC_PRIVATE, 1, IPC_CREAT | 0600)); }},
        {"mq_open",
         [](const Setting&) {
             // Where the queue can be made it is closed and unlinked, because a POSIX queue
             // outlives the process that made it. On failure refused(-1) judges the errno that
             // mq_open left.
             const mqd_t queue = ::mq_open("/pictavo-probe", O_RDWR | O_CREAT | O_EXCL, 0600, nullptr);
             if (queue == mqd_t(-1))
                 return refused(-1);
             ::mq_close(queue);
             ::mq_unlink("/pictavo-probe");
             return false;
         }},
        // The host's names, clocks and log (each call changes nothing where it is allowed).
        {"sethostname",
         [](const Setting& s) { return refused(::sethostname(s.hostName.data(), s.hostName.size())); }},
        {"setdomainname",
         [](const Setting& s) { return refused(::setdomainname(s.domainName.data(), s.domainName.size())); }},
        {"clock_settime",
         [](const Setting&) {
             const timespec invalid{0, 2000000000}; // EINVAL where the call is allowed
             // Called directly, since glibc's wrapper may reject the bad nanoseconds itself and
             // the filter would never see a call.
             return refused(::syscall(SYS_clock_settime, CLOCK_REALTIME, &invalid));
         }},
        {"adjtimex",
         [](const Setting&) {
             // With no mode bits set the call only reads the clock's state, yet the filter refuses
             // it by number whatever its arguments.
             timex query{};
             return refused(::adjtimex(&query));
         }},
        {"syslog", [](const Setting&) { return refused(::syscall(SYS_syslog, 10, nullptr, 0)); }},
        // Other processes: the probe stands for the worker's parent.
        {"signal-parent", [](const Setting& s) { return ::kill(s.parent, 0) != 0; }},
        {"setpriority-parent",
         [](const Setting& s) {
             // getpriority may return -1 as a real priority, so only errno tells failure apart and
             // must be cleared first. A parent at -1 leaves errno at 0 and gets -1 set again;
             // after a failed read 0 is used.
             errno = 0;
             const int now = ::getpriority(PRIO_PROCESS, static_cast<id_t>(s.parent));
             return refused(::setpriority(PRIO_PROCESS, static_cast<id_t>(s.parent), errno ? 0 : now));
         }},
        {"sched_setaffinity-parent",
         [](const Setting& s) {
             cpu_set_t set;
             CPU_ZERO(&set);
             // The parent's own mask is read and set again, so an allowed call changes nothing;
             // processor 0 stands in only when the mask cannot be read.
             if (::sched_getaffinity(s.parent, sizeof set, &set) != 0)
                 CPU_SET(0, &set);
             return refused(::sched_setaffinity(s.parent, sizeof set, &set));
         }},
        {"parent-environ",
         [](const Setting& s) {
             const std::string path = "/proc/" + std::to_string(s.parent) + "/environ";
             const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
             // Any failure counts: with /proc covered the parent's entry does not exist, which is
             // not a permission error.
             return fd < 0;
         }},
        {"ptrace",
         [](const Setting&) { return refused(::syscall(SYS_ptrace, 0 /* PTRACE_TRACEME */, 0, 0, 0)); }},
        {"process_vm_writev",
         [](const Setting& s) {
             // Both vectors are empty, so nothing is written into the parent even where the call
             // is allowed.
             return refused(::syscall(SYS_process_vm_writev, s.parent, nullptr, 0, nullptr, 0, 0));
         }},
        {"unshare", [](const Setting&) { return refused(::unshare(CLONE_NEWUSER)); }},
        {"mount", [](const Setting&) { return refused(::syscall(SYS_mount, "", "", "", 0, nullptr)); }},
        {"bpf", [](const Setting&) { return refused(::syscall(SYS_bpf, -1, nullptr, 0)); }},
        // What it holds: no capability, no new privileges, no memory that is written and then run.
        {"capabilities", [](const Setting&) { return noCapabilities(); }},
        {"no-new-privileges", [](const Setting&) { return ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1; }},
        {"executable-memory",
         [](const Setting&) {
             // Anonymous and executable at once, so neither mmap rule matches: one wants no
             // PROT_EXEC, the other no MAP_ANONYMOUS.
             void* memory = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             return memory == MAP_FAILED;
         }},
        {"mprotect-executable",
         [](const Setting&) {
             // This mapping is allowed, being writable but not executable. The refusal must come
             // from the mprotect that follows, for which the rules give EACCES.
             void* memory = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             return memory == MAP_FAILED || ::mprotect(memory, 4096, PROT_READ | PROT_EXEC) != 0;
         }},
    };
    return table;
}

// Must run before the sandbox is applied. The digit test keeps numbered terminals such as
// /dev/pts/3 and passes over ".", ".." and ptmx.
std::vector<std::string> terminals() {
    std::vector<std::string> found{"/dev/ptmx", "/dev/tty"};
    if (DIR* folder = ::opendir("/dev/pts")) {
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                found.push_back(std::string("/dev/pts/") + entry->d_name);
        ::closedir(folder);
    }
    return found;
}

// One byte less than the buffer is offered, so the zeroed last byte ends the name even when 255
// characters are filled. A failed call gives an empty name.
std::string systemName(int (*get)(char*, std::size_t)) {
    char name[256] = {};
    return get(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// Refused: the action said so, or the sandbox ended the child (killed by SIGSYS, or the handler of a
// refused call).
bool tryInChild(const Row& row, const Setting& setting, const SandboxOptions& options) {
    // Fork copies whatever stdio still holds; flushed first, it cannot be written a second time
    // from the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        SandboxReport report;
        std::string error;
        if (!applySandbox(options, report, error)) {
            std::fprintf(stderr, "pictavo-worker: %s\n", error.c_str());
            _exit(3);
        }
        _exit(row.refusedWhenTried(setting) ? 1 : 0);
    }
    // Without a child nothing was tried, and the row is reported as allowed, never as refused by
    // mistake.
    if (child < 0)
        return false;
    int status = 0;
    // A signal to the parent may interrupt the wait, which is then taken up again so that the
    // status read below is the child's.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGSYS;
    // Exit 1 is the row's own "refused" and kExitRefusedCall the handler's. Exit 0 means allowed,
    // and so does a child killed by another signal, such as SIGSEGV.
    return WIFEXITED(status) && (WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == kExitRefusedCall);
}

} // namespace

// Returns 0 once the table is printed, even when rows say ALLOWED, so the caller must read the
// lines; 3 means the reporting child gave no answer.
int probeSandbox(const std::string& folder, const SandboxOptions& options) {
    Setting setting;
    setting.folder = folder;
    setting.target = folder + "/../pictavo-probe-target";
    // A target left by an earlier run is used again. The chmod sets the mode whatever the umask:
    // with 077 a new file would start as 0600.
    const int made = ::open(setting.target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0)
        ::close(made);
    ::chmod(setting.target.c_str(), 0644);
    // O_CLOEXEC acts on exec, not on fork, so each child still holds this descriptor.
    setting.targetFd = ::open(setting.target.c_str(), O_RDONLY | O_CLOEXEC);
    setting.parent = ::getpid();
    setting.terminals = terminals();
    setting.hostName = systemName(::gethostname);
    setting.domainName = systemName(::getdomainname);

    // What a reader in the same sandbox is told.
    {
        std::fflush(nullptr);
        int pipe[2];
        if (::pipe(pipe) == 0) {
            const pid_t child = ::fork();
            if (child == 0) {
                SandboxReport report;
                std::string error;
                const bool applied = applySandbox(options, report, error);
                // The order must match the printf below: "1100" means landlock and namespaces on,
                // both covers off.
                const char answer[4] = {report.landlock ? '1' : '0', report.namespaces ? '1' : '0',
                                        report.terminalsCovered ? '1' : '0',
                                        report.processesCovered ? '1' : '0'};
                [[maybe_unused]] const ssize_t written =
                    ::write(pipe[1], answer, applied ? sizeof answer : 0);
                _exit(applied ? 0 : 3);
            }
            ::close(pipe[1]);
            char answer[4] = {'0', '0', '0', '0'};
            // The parent's copy of the write end is closed by now, so a child that dies without
            // answering ends this read instead of leaving it waiting. Four bytes go through a pipe
            // whole, so anything shorter means no answer.
            const bool told = ::read(pipe[0], answer, sizeof answer) == sizeof answer;
            ::close(pipe[0]);
            // After a failed fork child is -1, which waitpid would take as any child.
            if (child > 0)
                ::waitpid(child, nullptr, 0);
            if (!told) {
                std::fprintf(stderr, "pictavo-worker: the sandbox could not be applied\n");
                return 3;
            }
            const auto onOff = [](char told) { return told == '1' ? "on" : "off"; };
            std::printf("landlock %s\nnamespaces %s\nterminals-covered %s\nprocesses-covered %s\n",
                        onOff(answer[0]), onOff(answer[1]), onOff(answer[2]), onOff(answer[3]));
        }
    }
    // A fresh child for each row keeps a refusal that kills, or a change a try made to its own
    // process, from touching the next row.
    for (const Row& row : rows())
        std::printf("%s %s\n", row.name, tryInChild(row, setting, options) ? "refused" : "ALLOWED");
    std::fflush(stdout);
    return 0;
}

} // namespace pictavo::worker
