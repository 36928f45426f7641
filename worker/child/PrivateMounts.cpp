#include "worker/child/PrivateMounts.h"

#include <fcntl.h>
#include <initializer_list>
#include <linux/mount.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

// Empty, and read-only once what it holds is in place. Owned by this process's user, who may make a
// file in it before that (capabilities in a user namespace without a user map reach no file, so a file
// of mode 0 opens for nobody).
constexpr unsigned long kNothingRuns = MS_NOSUID | MS_NODEV | MS_NOEXEC;
constexpr const char* kSmallFolder = "size=16k,nr_inodes=8,mode=0755";

bool coverWithEmptyFolder(const char* path) {
    return ::mount("pictavo", path, "tmpfs", kNothingRuns, kSmallFolder) == 0;
}

// The terminals out of reach: an empty folder over /dev/pts, and over /dev/tty (the controlling
// terminal) and /dev/ptmx a file nobody may open, made in that folder and removed from it again.
bool coverTerminals() {
    if (!coverWithEmptyFolder("/dev/pts"))
        return false;
    constexpr const char* kUnopenable = "/dev/pts/unopenable";
    const int made = ::open(kUnopenable, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    if (made >= 0) {
        ::close(made);
        for (const char* device : {"/dev/tty", "/dev/ptmx"}) {
            struct stat status;
            if (::lstat(device, &status) == 0 && S_ISCHR(status.st_mode))
                ::mount(kUnopenable, device, nullptr, MS_BIND, nullptr);
        }
        ::unlink(kUnopenable);
    }
    ::mount(nullptr, "/dev/pts", nullptr, MS_REMOUNT | MS_RDONLY | kNothingRuns, nullptr);
    return true;
}

// A copy of the mount of /proc/self (the folder /proc/PID of this process), taken before /proc is covered
// and mounted back on /proc/self in the empty folder: /proc/self/fd, maps and the rest as they were, and
// no other process's folder. open_tree and move_mount are the kernel's calls for that since Linux 5.2.
bool keepOnlyOwnProc() {
    const int self = ::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (self < 0)
        return false;
    const int copy = static_cast<int>(
        ::syscall(SYS_open_tree, self, "", OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | AT_EMPTY_PATH));
    ::close(self);
    if (copy < 0)
        return false;
    bool kept = coverWithEmptyFolder("/proc");
    if (kept) {
        kept = ::mkdir("/proc/self", 0555) == 0 &&
               ::syscall(SYS_move_mount, copy, "", AT_FDCWD, "/proc/self", MOVE_MOUNT_F_EMPTY_PATH) == 0;
        if (kept)
            ::mount(nullptr, "/proc", nullptr, MS_REMOUNT | MS_RDONLY | kNothingRuns, nullptr);
        else
            ::umount2("/proc", MNT_DETACH); // without its own /proc/self the libraries would miss it
    }
    ::close(copy);
    return kept;
}

} // namespace

PrivateMountReport coverTerminalsAndProcesses() {
    PrivateMountReport report;
    report.terminals = coverTerminals();
    report.processes = keepOnlyOwnProc();
    return report;
}

} // namespace pictavo::worker
