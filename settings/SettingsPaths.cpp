// Finding the settings file and the defaults file on disk.
#include "settings/SettingsPaths.h"

#include "base/ModulePath.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pictavo::settings {

namespace {
const char* const kDefaultsName = "Defaults.plist";

// A variable that is unset and one that is set but empty both come back as empty text, so callers
// treat them alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string programFolder() {
    const std::string path = ownProgramPath();
    // "/opt/bin/tool" gives "/opt/bin"; an empty path stays empty, which defaultsFile() checks
    // for.
    return path.substr(0, path.rfind('/'));
}
} // namespace

std::string SettingsPaths::homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry gives a return of 0 with found left null, so both are checked.
    // pw_dir points into buffer and is copied into the returned string before buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string SettingsPaths::expandHome(const std::string& path) {
    if (path == "~")
        return homeFolder();
    if (path.starts_with("~/")) {
        const std::string home = homeFolder();
        // With home "/home/a", "~/x" becomes "/home/a/x". Without a home the result is empty,
        // since "/x" alone would point at the root folder. Forms such as "~b/x" are returned
        // unchanged.
        return home.empty() ? std::string() : home + path.substr(1);
    }
    return path;
}

std::string SettingsPaths::userSettingsFile() {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    // "/cfg//" becomes "/cfg", so the joined path has no doubled slash there.
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    return config + "/pictavo/settings.plist";
}

std::string SettingsPaths::defaultsFile() {
    const std::string overridden = environment("PICTAVO_DEFAULTS_FILE");
    // Once the variable is set the search ends here, even when it names no regular file; the
    // installed defaults do not step in.
    if (!overridden.empty())
        return isFile(overridden) ? overridden : std::string();
    const std::string folder = programFolder();
    if (!folder.empty()) {
        const std::string beside = folder + "/../share/pictavo/" + kDefaultsName;
        if (isFile(beside))
            return beside;
    }
#ifdef PICTAVO_BUILD_SHARE_DIR
    const std::string built = std::string(PICTAVO_BUILD_SHARE_DIR) + "/" + kDefaultsName;
    if (isFile(built))
        return built;
#endif
    return {};
}

} // namespace pictavo::settings
