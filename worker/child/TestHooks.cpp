// The test hooks themselves (TestHooks.h): part of pictavo-test-worker only.
#include "worker/child/TestHooks.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace pictavo::worker {

namespace {

std::string& hook() {
    static std::string text;
    return text;
}

bool hooked(const char* what, const std::string& name) {
    return !name.empty() && hook() == std::string(what) + ":" + name;
}

// "pictavo-worker: mapped PATH" for every file in the process's memory map, once each.
void reportMappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);)
        if (const auto slash = line.find('/'); slash != std::string::npos)
            files.insert(line.substr(slash));
    for (const auto& file : files)
        std::fprintf(stderr, "pictavo-worker: mapped %s\n", file.c_str());
    std::fflush(stderr);
}

} // namespace

void TestHooks::set(const std::string& text) {
    hook() = text;
}

void TestHooks::beforeReading(const std::string& name) {
    if (hooked("crash", name)) {
        // As a crash ends a worker: a fault, not a signal it sends itself (which the first process of a
        // PID namespace does not take), and not through a handler a sanitizer build installs.
        std::signal(SIGSEGV, SIG_DFL);
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 0;
    }
    if (hooked("refused-call", name))
        ::syscall(SYS_getcpu, nullptr, nullptr, nullptr); // a call no library makes, so none allowed
    if (hooked("hang", name))
        for (;;)
            ::pause();
    if (hooked("memory", name))
        for (std::vector<std::string*> held;;)
            held.push_back(new std::string(std::size_t(64) << 20, 'x'));
    if (hooked("c-memory", name)) {
        // As a C library runs out: it takes the null pointer malloc gave it for memory.
        for (;;) {
            auto* block = static_cast<volatile char*>(std::malloc(std::size_t(64) << 20));
            block[0] = 'x';
        }
    }
}

void TestHooks::afterExport(const std::string& name) {
    if (hooked("maps", name))
        reportMappedFiles();
}

bool TestHooks::loadsRendererLate(const std::string& name) {
    return hooked("late-renderer", name);
}

} // namespace pictavo::worker
