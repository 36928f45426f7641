#include "OutputNaming.h"

#include "FileURL.h"
#include "FileWriting.h"
#include "Log.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pictavo::batch {

std::string outputBaseName(const std::string& drawingPath) {
    std::string name = lastPathComponent(drawingPath);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string candidateFileName(const std::string& baseName, int n, const std::string& extension) {
    std::string name = n == 0 ? baseName : baseName + "_" + std::to_string(n);
    return name + "." + extension;
}

std::string firstFreeOutputPath(const std::string& folder, const std::string& baseName,
                                const std::string& extension) {
    for (int n = 0;; ++n) {
        const std::string path = folder + "/" + candidateFileName(baseName, n, extension);
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0)
            return path;
    }
}

bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error) {
    for (int n = 0;; ++n) {
        const std::string candidate = folder + "/" + candidateFileName(baseName, n, extension);
        logLine("Output candidate : %s", candidate.c_str());
        bool exists = false;
        if (publishNoReplace(tempPath, candidate, exists, error)) {
            finalPath = candidate;
            return true;
        }
        if (!exists) {
            ::unlink(tempPath.c_str());
            return false;
        }
    }
}

} // namespace pictavo::batch
