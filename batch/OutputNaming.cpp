#include "OutputNaming.h"

#include "FileURL.h"
#include "FileWriting.h"
#include "Log.h"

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

bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error,
                          bool stayPending) {
    for (int n = 0;; ++n) {
        const std::string candidate = folder + "/" + candidateFileName(baseName, n, extension);
        logLine("Output candidate : %s", candidate.c_str());
        bool exists = false;
        if (publishNoReplace(tempPath, candidate, exists, error, stayPending)) {
            finalPath = candidate;
            return true;
        }
        if (!exists) {
            discardFile(tempPath);
            return false;
        }
    }
}

} // namespace pictavo::batch
