// How output files are named: the drawing's name, then _1, _2 … until a name
// is free. An existing file or folder is never overwritten.
#pragma once

#include <string>

namespace pictavo::batch {

// Last path component without its last extension ("a/Logo.final.cdr" gives "Logo.final").
std::string outputBaseName(const std::string& drawingPath);

// Candidate n: the base name itself for 0, else base + "_" + n; then "." + extension.
std::string candidateFileName(const std::string& baseName, int n, const std::string& extension);

// Moves a finished temporary file in folder to the first free candidate name,
// claiming the name atomically so that two workers never take the same one.
// On success finalPath holds where it went (still pending when stayPending,
// see publishNoReplace); on failure the temporary file is removed.
bool publishUnderFreeName(const std::string& tempPath, const std::string& folder, const std::string& baseName,
                          const std::string& extension, std::string& finalPath, std::string& error,
                          bool stayPending = false);

} // namespace pictavo::batch
