/*
 * Applies a change of the batch output folder to the store as one group of writes, covering both
 * the text in DFolder and the bytes in Bookmark. choose writes a real path and a bookmark of that
 * same path; the clear and reset calls put the placeholder text in DFolder. resolve goes by
 * Bookmark alone, so what DFolder says has no part in the folder it returns.
 */
#include "settings/OutputFolderSettings.h"

#include "base/Log.h"
#include "settings/FolderBookmark.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPaths.h"

#include <sys/stat.h>

namespace pictavo::settings {

namespace {
const std::string kPlaceholder(kPlaceholderFolderText);

void storeBookmark(UserDefaults& store, const std::optional<Bytes>& bookmark) {
    if (!bookmark)
        logLine("Bookmark is nil");
    // When no bookmark could be made the key is emptied too, or the old bookmark would go on
    // resolving to the previous folder.
    store.setObject(kBookmark, bookmark ? std::optional<SettingsValue>(*bookmark) : std::nullopt);
    store.synchronize();
    logLine("Bookmark : %s", OutputFolderSettings::describe(bookmark).c_str());
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A bare file name is relative to the working directory, so its folder is "." and not an empty
    // text.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::optional<std::string> OutputFolderSettings::resolve(const UserDefaults& store) {
    const auto bookmark = store.dataForKey(kBookmark);
    return bookmark ? FolderBookmark::resolve(*bookmark) : std::nullopt;
}

std::optional<std::string> OutputFolderSettings::choose(UserDefaults& store, const std::string& chosenPath) {
    std::string path = chosenPath;
    // lastComponent takes what follows the last slash, so "/a/b/" must become "/a/b" here for
    // ONLYFolder to be "b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.st_mode))
        path = parentOf(path);

    store.registerDefaultsFile();
    store.setValue(kDFolder, path);
    logLine("s %s", path.c_str());
    store.synchronize();

    storeBookmark(store, FolderBookmark::create(path));

    const std::string folderName = lastComponent(path);
    store.registerDefaultsFile();
    store.setValue(kONLYFolder, folderName);
    logLine("Folder Ismi : %s", folderName.c_str());
    return path;
}

void OutputFolderSettings::clearSheetForm(UserDefaults& store) {
    store.registerDefaultsFile();
    store.setString(kDFolder, kPlaceholder);
    store.setString(kOLDFolder, kPlaceholder);
    store.setString(kNEWFolder, kPlaceholder);
    logLine("Bookmark is nil - from resetFolder");
    store.removeObject(kBookmark);
    store.synchronize();
    logLine("(from resetFolder) Bookmark : %s", describe(std::nullopt).c_str());
    store.synchronize();
}

void OutputFolderSettings::clearBatchForm(UserDefaults& store) {
    store.registerDefaultsFile();
    store.setString(kDFolder, kPlaceholder);
    logLine("Bookmark is nil");
    store.removeObject(kBookmark);
    store.synchronize();
    logLine("Bookmark : %s", describe(std::nullopt).c_str());
    store.synchronize();
}

void OutputFolderSettings::resetToDefaults(UserDefaults& store) {
    store.registerDefaultsFile();
    store.setInteger(kTotalFile, 0);
    store.setInteger(kFormat, kFormatSVG);
    store.setString(kDFolder, kPlaceholder);
    // DFolder keeps the placeholder while Bookmark may lead to the default folder, so after a
    // reset resolve can return a folder that DFolder does not name.
    const auto folder = store.stringForKey(kDefaultOutputFolder);
    storeBookmark(store, folder ? FolderBookmark::create(SettingsPaths::expandHome(*folder)) : std::nullopt);
    store.synchronize();
}

std::string OutputFolderSettings::describe(const std::optional<Bytes>& bytes) {
    if (!bytes)
        return "(null)";
    static const char* const digits = "0123456789abcdef";
    std::string text = "<";
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        // High half first: 0x4e gives 4, then 14, which is 'e'.
        text += digits[(*bytes)[i] >> 4];
        text += digits[(*bytes)[i] & 0xF];
    }
    return text + ">";
}

} // namespace pictavo::settings
