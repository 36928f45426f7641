// make-syscall-filter OUTPUT.cpp: compiles the sandbox's rules (SyscallRules.cpp) into a BPF program with
// libseccomp and writes it as the C++ source that defines kSyscallFilterProgram (SyscallFilterProgram.h).
// Run while the project is built, for the architecture it is built for.
#include "worker/child/SyscallRules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/filter.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int fail(const char* what, int error) {
    std::fprintf(stderr, "make-syscall-filter: %s: %s\n", what, std::strerror(error));
    return 1;
}

// libseccomp writes the program to a descriptor only: a memory file, read back whole.
bool exportProgram(scmp_filter_ctx context, std::vector<sock_filter>& program) {
    const int file = ::memfd_create("syscall-filter", MFD_CLOEXEC);
    if (file < 0 || seccomp_export_bpf(context, file) != 0) {
        if (file >= 0)
            ::close(file);
        return false;
    }
    std::string bytes;
    char block[4096];
    ssize_t got = 0;
    ::lseek(file, 0, SEEK_SET);
    while ((got = ::read(file, block, sizeof block)) > 0)
        bytes.append(block, static_cast<std::size_t>(got));
    ::close(file);
    if (got < 0 || bytes.empty() || bytes.size() % sizeof(sock_filter) != 0)
        return false;
    program.resize(bytes.size() / sizeof(sock_filter));
    std::memcpy(program.data(), bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-syscall-filter OUTPUT.cpp\n");
        return 2;
    }
    // Whatever no rule names ends the process through the SIGSYS handler, which names the call.
    scmp_filter_ctx context = seccomp_init(SCMP_ACT_TRAP);
    if (!context)
        return fail("cannot make the filter", ENOMEM);
    // A tree of comparisons instead of one after another: a call finds its rule in a few steps.
    seccomp_attr_set(context, SCMP_FLTATR_CTL_OPTIMIZE, 2);
    std::vector<sock_filter> program;
    const bool made = pictavo::worker::addSyscallRules(context) && exportProgram(context, program);
    seccomp_release(context);
    if (!made)
        return fail("cannot make the filter", EINVAL);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return fail(argv[1], errno);
    std::fprintf(out, "// Made by make-syscall-filter from worker/child/SyscallRules.cpp: do not edit.\n"
                      "#include \"worker/child/SyscallFilterProgram.h\"\n\n"
                      "namespace pictavo::worker {\n\n"
                      "const sock_filter kSyscallFilterProgram[] = {\n");
    for (const sock_filter& step : program)
        std::fprintf(out, "    {0x%04x, %u, %u, 0x%08xU},\n", step.code, step.jt, step.jf, step.k);
    std::fprintf(out, "};\nconst std::size_t kSyscallFilterLength = %zu;\n\n} // namespace pictavo::worker\n",
                 program.size());
    if (std::fclose(out) != 0)
        return fail(argv[1], errno);
    return 0;
}
