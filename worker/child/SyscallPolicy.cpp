#include "worker/child/SyscallPolicy.h"

#include "worker/child/SyscallFilterProgram.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <linux/seccomp.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

// The low 32 bits of a call's first argument, which is all of a process or thread group number.
constexpr std::uint32_t kFirstArgument = offsetof(seccomp_data, args[0])
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                                         + 4
#endif
    ;

bool load(const sock_filter* steps, std::size_t length) {
    const sock_fprog program{static_cast<unsigned short>(length), const_cast<sock_filter*>(steps)};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Signals to itself only: the calls that name a process by number are refused (EPERM) for any number but
// its own. The made program allows them, and of two filters the kernel takes the stricter answer. One of
// another architecture is no concern here: the made program ends the process for it.
bool loadSignalsToItself() {
    const auto self = static_cast<std::uint32_t>(::getpid());
    constexpr std::uint32_t kNumber = offsetof(seccomp_data, nr);
    const sock_filter steps[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNumber),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_kill, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_tgkill, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigqueueinfo, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_tgsigqueueinfo, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFirstArgument),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, self, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    return load(steps, sizeof steps / sizeof steps[0]);
}

} // namespace

bool applySyscallPolicy(std::string& error) {
    // The small filter first: the made program would refuse the second seccomp call.
    if (!loadSignalsToItself() || !load(kSyscallFilterProgram, kSyscallFilterLength)) {
        error = std::string("cannot apply the system call filter: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace pictavo::worker
