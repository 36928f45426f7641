// Finding the running program and our modules beside it, and opening them.
#include "base/ModulePath.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace pictavo {

std::string ownProgramPath() {
    std::error_code ec;
    // With the error_code overload an unreadable link gives an empty path, not an exception.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string modulePath(const std::string& fileName, const char* buildPath) {
    const std::string folder = std::filesystem::path(ownProgramPath()).parent_path().string();
    // For a program in /usr/bin the second place is /usr/bin/../libexec/pictavo, that is
    // /usr/libexec/pictavo. A null buildPath becomes an empty candidate, which the loop skips.
    for (const std::string& candidate : {folder + "/" + fileName, folder + "/../libexec/pictavo/" + fileName,
                                         std::string(buildPath ? buildPath : "")})
        if (!candidate.empty() && ::access(candidate.c_str(), R_OK) == 0)
            return candidate;
    return {};
}

void* openModule(const std::string& path, std::string& loadError) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        loadError = ::dlerror();
    return module;
}

void* moduleSymbol(void* module, const char* name) {
    return ::dlsym(module, name);
}

} // namespace pictavo
