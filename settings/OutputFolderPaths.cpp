/*
 * Turns a chosen path into a folder by asking the file system, and goes up one folder by editing
 * the text alone.
 */
#include "settings/OutputFolderPaths.h"

#include <sys/stat.h>

namespace pictavo::settings {

std::optional<std::string> OutputFolderPaths::folderForChosenItem(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return path;
    return parentPath(path);
}

std::string OutputFolderPaths::parentPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    // "/a/b/" is "/a/b" by now, so the last slash is the one before "b" and not the trailing one.
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    std::string parent = trimmed.substr(0, slash);
    // "/a//b" names the same folder as "/a/b".
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    return parent;
}

} // namespace pictavo::settings
