// Where the settings live on disk: the user's settings file and the defaults
// file installed with the program.
#pragma once

#include <string>

namespace pictavo::settings {

class SettingsPaths {
  public:
    // $XDG_CONFIG_HOME/pictavo/settings.plist, else ~/.config/pictavo/settings.plist
    // (a relative $XDG_CONFIG_HOME is ignored, as the XDG rules ask). Empty
    // when no home folder is known.
    static std::string userSettingsFile();

    // The defaults file "Defaults.plist": $PICTAVO_DEFAULTS_FILE when set (for
    // tests), else share/pictavo beside the running program's folder (an
    // installed program, or one in the build tree, which gets a copy there),
    // else the build tree's copy. Empty when none exists.
    static std::string defaultsFile();

    // The user's home folder: $HOME, else the password database. Empty when unknown.
    static std::string homeFolder();

    // Replaces a leading "~" or "~/" with the home folder.
    static std::string expandHome(const std::string& path);
};

} // namespace pictavo::settings
