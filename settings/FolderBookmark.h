// The output folder's bookmark: bytes that stand for one folder and lead back
// to it while it stays where it was.
//
// A bookmark holds the folder's absolute path and the identity of the folder
// found there when it was made (device, inode and, where the file system
// keeps one, creation time). It resolves to that path while the same folder
// is still there. A folder that was moved away, removed, replaced by a file,
// or removed and made again under the same name (another folder, though it
// has the old name) resolves to nothing: the user is asked for a folder again
// rather than having files written somewhere they did not choose. That is
// also what happens to a bookmark from another machine or a damaged one.
//
// There is no sandbox here, so access needs no granting; startAccessing and
// stopAccessing keep the calling pattern of a sandboxed system and do nothing.
#pragma once

#include "settings/SettingsValue.h"

#include <optional>
#include <string>

namespace pictavo::settings {

class FolderBookmark {
  public:
    // The bookmark of the folder at path (made absolute), or nothing when
    // path is not an existing folder.
    static std::optional<Bytes> create(const std::string& path);

    // The folder's path while the bookmarked folder is still where it was;
    // else nothing. isStale, when given, is set to false: a bookmark never
    // resolves to a folder that has moved, so there is nothing to refresh.
    static std::optional<std::string> resolve(const Bytes& bookmark, bool* isStale = nullptr);

    // Always true; the folder needs no access grant.
    static bool startAccessing(const std::string& folder);
    static void stopAccessing(const std::string& folder);
};

} // namespace pictavo::settings
