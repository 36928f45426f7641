// Writing whole files so that no reader ever sees half of one under its final name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pictavo {

// The process's file-creation mask, read once. Call it before starting
// threads: where /proc is missing it is read by setting and restoring it.
mode_t fileCreationMask();

// Writes to a hidden temporary file beside path, then renames it over path.
// durable also flushes the bytes to disk before the rename.
bool writeFileAtomically(const std::string& path, std::string_view bytes, bool durable, std::string& error);

// Creates a hidden temporary file in folder and returns its path, recorded as
// pending (PendingFiles); the caller fills it and then publishes it with
// publishNoReplace, or removes it with discardFile.
bool createTemporaryFileIn(const std::string& folder, std::string& tempPath, int& fd, std::string& error);

// Writes all bytes to fd (flushing them to disk when durable) and closes fd.
bool writeAllAndClose(int fd, std::string_view bytes, bool durable, std::string& error);

// Moves tempPath to finalPath unless something (file or folder) already exists
// there. Returns false with exists = true in that case, leaving tempPath in place.
// stayPending keeps finalPath recorded as pending until the caller forgets it,
// for a file that is only one part of a larger output.
bool publishNoReplace(const std::string& tempPath, const std::string& finalPath, bool& exists,
                      std::string& error, bool stayPending = false);

// Copies source to destination through a temporary file, never replacing
// anything; on failure nothing is left at either name.
bool copyFileNoReplace(const std::string& source, const std::string& destination, bool stayPending,
                       std::string& error);

// Moves from to to (replacing what is there unless noReplace): 0 or an errno value (EEXIST: taken).
// Goes to the FileSink when one is set, as every call here does.
int renameFile(const std::string& from, const std::string& to, bool noReplace);

// Removes a file this process wrote and drops it from the pending files.
void discardFile(const std::string& path);

// Output names: the base name itself for n = 0, else base + "_" + n (Logo, Logo_1, Logo_2 …).
std::string candidateStem(const std::string& baseName, int n);
// Candidate n with "." + extension appended.
std::string candidateFileName(const std::string& baseName, int n, const std::string& extension);

// Moves a finished temporary file in folder to the first free candidate name,
// claiming the name atomically so that two workers never take the same one.
// On success finalPath holds where it went (still pending when stayPending, see publishNoReplace);
// on failure the temporary file is removed.
bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error,
                          bool stayPending = false);

// The same for files that belong together and share one candidate number: file i goes to
// candidateStem(baseName, n) + tails[i] ("Logo_1-p1.png", "Logo_1-p2.png"), with the first n for which
// every one of those names is free. On failure every temporary file is removed.
bool publishSetUnderFreeName(const std::vector<std::string>& tempPaths, const std::string& folder,
                             const std::string& baseName, const std::vector<std::string>& tails,
                             std::vector<std::string>& finalPaths, std::string& error,
                             bool stayPending = false);

// Moves each tempPaths[i] to finalPaths[i], all or none, never replacing anything: exists is true when a
// name was taken. The temporary files stay in place when it fails.
bool publishSetAt(const std::vector<std::string>& tempPaths, const std::vector<std::string>& finalPaths,
                  bool& exists, std::string& error, bool stayPending = false);

// Writes the texts of a set for a stem ("Logo_1"): their temporary files in folder, in the order of the
// text tails. They name the other files of the set (an SVG document and the images beside it), which is why
// they depend on the stem.
using StemTexts =
    std::function<bool(const std::string& stem, std::vector<std::string>& tempPaths, std::string& error)>;

// publishSetUnderFreeName for a set whose texts name its other files: file names are stem + tail, texts
// first, then the fixed files; the texts are made again for each candidate stem tried. Temporary files
// are left to the caller either way (texts made for a stem that turned out taken included).
bool publishNamedSetUnderFreeName(const std::string& folder, const std::string& baseName,
                                  const std::vector<std::string>& textTails, const StemTexts& texts,
                                  const std::vector<std::string>& fixedTemps,
                                  const std::vector<std::string>& fixedTails,
                                  std::vector<std::string>& finalPaths, std::string& error,
                                  bool stayPending = false);

} // namespace pictavo
