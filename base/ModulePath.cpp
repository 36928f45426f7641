#include "base/ModulePath.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace pictavo {

std::string modulePath(const std::string& fileName, const char* buildPath) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string folder = ec ? std::string() : self.parent_path().string();
    for (const std::string& candidate : {folder + "/" + fileName, folder + "/../libexec/pictavo/" + fileName,
                                         std::string(buildPath ? buildPath : "")})
        if (!candidate.empty() && ::access(candidate.c_str(), R_OK) == 0)
            return candidate;
    return {};
}

void* openModule(const std::string& path, std::string& loadError) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        loadError = ::dlerror();
    return module;
}

void* moduleSymbol(void* module, const char* name) {
    return ::dlsym(module, name);
}

} // namespace pictavo
