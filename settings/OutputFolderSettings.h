// What choosing, clearing and resetting the batch output folder does to the
// store, shared by the output settings sheet and the batch window, which
// update their own fields around these calls. Each registers the defaults
// file first, as the windows do before each of their groups of accesses.
#pragma once

#include "settings/SettingsValue.h"
#include "settings/UserDefaults.h"

#include <optional>
#include <string>

namespace pictavo::settings {

class OutputFolderSettings {
  public:
    // The folder the stored bookmark resolves to, read now; nothing when no
    // bookmark is stored or it no longer resolves (no usable output folder).
    static std::optional<std::string> resolve(const UserDefaults& store);

    // A folder chosen in the sheet: DFolder, Bookmark and ONLYFolder. A chosen
    // item that is not a folder stands for its parent folder, and the bookmark
    // is made of that folder too, so that it always leads to a folder. Returns
    // the folder's path, or nothing (and changes nothing) when the chosen item
    // does not exist.
    static std::optional<std::string> choose(UserDefaults& store, const std::string& chosenPath);

    // The sheet's form: DFolder, OLDFolder and NEWFolder hold the placeholder
    // text and Bookmark is removed.
    static void clearSheetForm(UserDefaults& store);

    // The batch window's form: DFolder holds the placeholder text and Bookmark
    // is removed; OLDFolder and NEWFolder stay.
    static void clearBatchForm(UserDefaults& store);

    // The batch window's reset to defaults: TotalFile 0, format SVG, DFolder
    // the placeholder text, and Bookmark that of the default output folder
    // (DefaultOutputFolder), removed when that folder does not exist.
    // copyFilesToFolder, OLDFolder, NEWFolder, ONLYFolder and output_folder stay.
    static void resetToDefaults(UserDefaults& store);

    // How the logs show bookmark bytes: "<0a1b2c3d 4e5f>", or "(null)".
    static std::string describe(const std::optional<Bytes>& bytes);
};

} // namespace pictavo::settings
