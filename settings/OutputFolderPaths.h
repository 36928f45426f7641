// The path rules of the preferences window and the output folder dialog, which edit output_folder.
#pragma once

#include <optional>
#include <string>

namespace pictavo::settings {

class OutputFolderPaths {
  public:
    // The folder an item chosen in a folder panel stands for: a folder itself, any other item its
    // parent folder. Nothing when the item does not exist (it may have gone since it was chosen).
    static std::optional<std::string> folderForChosenItem(const std::string& path);

    // The path without its last component, as going up one folder does: "/a/b" gives "/a", "/a" gives
    // "/", "/" stays "/", "a" gives "". Trailing separators are ignored.
    static std::string parentPath(const std::string& path);
};

} // namespace pictavo::settings
