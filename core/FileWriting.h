// Writing whole files so that no reader ever sees half of one under its final name.
#pragma once

#include <string>
#include <string_view>

namespace pictavo {

// Writes to a hidden temporary file beside path, then renames it over path.
// durable also flushes the bytes to disk before the rename.
bool writeFileAtomically(const std::string& path, std::string_view bytes, bool durable, std::string& error);

// Creates a hidden temporary file in folder and returns its path; the caller
// fills it and then publishes it with publishNoReplace (or removes it).
bool createTemporaryFileIn(const std::string& folder, std::string& tempPath, int& fd, std::string& error);

// Writes all bytes to fd (flushing them to disk when durable) and closes fd.
bool writeAllAndClose(int fd, std::string_view bytes, bool durable, std::string& error);

// Moves tempPath to finalPath unless something (file or folder) already exists
// there. Returns false with exists = true in that case, leaving tempPath in place.
bool publishNoReplace(const std::string& tempPath, const std::string& finalPath, bool& exists,
                      std::string& error);

} // namespace pictavo
