/*
 * Derives an output's base name from the drawing's path and finds names not yet taken.
 */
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
    // A leading dot starts no extension: ".cdr" stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string firstFreeOutputPath(const std::string& folder, const std::string& baseName,
                                const std::string& extension) {
    for (int n = 0;; ++n) {
        const std::string path = folder + "/" + candidateFileName(baseName, n, extension);
        struct stat info;
        // lstat also counts a dangling link as taken.
        if (::lstat(path.c_str(), &info) != 0)
            return path;
    }
}

} // namespace pictavo::batch
