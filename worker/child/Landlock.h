// The file-system rules of a sandboxed reader, where the kernel has Landlock: nothing may be written,
// made, removed, renamed, linked, truncated or run by path, TCP is refused, signals and abstract sockets
// do not reach outside; and only what a reader needs may be read: the libraries, fonts, font caches and
// configuration, locale data, our own programs and modules, its image store, its own /proc folder and the
// descriptors it was given (the drawing). Not the home folder (but its fonts and font cache), no
// /proc of another process, no terminal.
#pragma once

#include <string>
#include <vector>

namespace pictavo::worker {

struct ReadableFiles {
    std::vector<std::string> folders; // beyond the system's own (Landlock.cpp)
    std::vector<int> descriptors;     // files given open, readable again by /proc/self/fd
};

// applied false, and true returned, where the kernel has no Landlock. False with error when it has but
// the rules could not be made or applied.
bool applyLandlock(const ReadableFiles& readable, bool& applied, std::string& error);

} // namespace pictavo::worker
