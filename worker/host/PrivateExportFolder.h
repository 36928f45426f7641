// The one place an export worker's files go: a folder of this process's own inside the output folder,
// into which this process writes what the worker sends (ReceivedFiles), so that the finished files are
// only renamed into place (same file system) and a stopped run removes it. Locked while this process
// lives, so that after a run that was killed the next one into the folder removes what it left: the first
// time this process uses an output folder it reclaims such folders there.
#pragma once

#include "base/LockedFolder.h"

#include <string>

namespace pictavo {

// A new private folder in outputFolder, recorded among the pending files; empty with error set (for
// people) when it cannot be made.
LockedFolder makePrivateFolder(const std::string& outputFolder, std::string& error);

// Empties and removes the private folder, with whatever was received into it.
void removePrivateFolder(const std::string& folder);

} // namespace pictavo
