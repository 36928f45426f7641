// The files that one export writes into a folder: each written under a hidden temporary name, then
// published under its final name; when the export fails part way, everything it wrote goes again.
#pragma once

#include "base/FileWriting.h"
#include "document/ExportTarget.h"

#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

class ExportFiles {
  public:
    explicit ExportFiles(std::string folder);
    // Removes every file written through this object, unless keep() was called.
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    const std::string& folder() const { return m_folder; }

    // A new hidden temporary file in the folder holding bytes. Durable flushes the bytes to disk first, so
    // that a crash right after publishing cannot leave an empty file under the final name.
    enum class Sync { Durable, Lazy };
    bool writeTemporary(std::string_view bytes, Sync sync, std::string& tempPath, std::string& error);

    // A new hidden temporary file in the folder, open as fd (the caller's to close), for writers that fill
    // it themselves.
    bool createTemporary(std::string& tempPath, int& fd, std::string& error);

    // The first free NAME, NAME_1 … for one file, or for files that share one candidate number.
    bool publishFree(const std::string& tempPath, const std::string& baseName, const std::string& extension,
                     std::string& finalPath, std::string& error);
    bool publishSetFree(const std::vector<std::string>& tempPaths, const std::string& baseName,
                        const std::vector<std::string>& tails, std::vector<std::string>& finalPaths,
                        std::string& error);
    // Exactly folder/names[i] for each file, all or none, never replacing anything; exists says a name was
    // taken (the temporary files then stay).
    bool publishAt(const std::vector<std::string>& tempPaths, const std::vector<std::string>& names,
                   bool& exists, std::string& error);
    // A set whose texts name its other files (see publishNamedSetUnderFreeName): texts writes them through
    // writeTemporary for each candidate stem tried.
    bool publishNamedSetFree(const std::string& baseName, const std::vector<std::string>& textTails,
                             const StemTexts& texts, const std::vector<std::string>& fixedTemps,
                             const std::vector<std::string>& fixedTails, std::vector<std::string>& finalPaths,
                             std::string& error);
    // Exactly folder/name, replacing what is there.
    bool publishReplacing(const std::string& tempPath, const std::string& name, std::string& finalPath,
                          std::string& error);

    // The main file and the files named after it (tails: ".svg", "-p1.svg" …) under one candidate number
    // (NAME_1.svg with NAME_1-p1.svg …), or under exactly those names when the target replaces.
    bool publishMain(const ExportTarget& target, const std::vector<std::string>& tempPaths,
                     const std::vector<std::string>& tails, std::vector<std::string>& finalPaths,
                     std::string& error);

    // The export succeeded: its files stay.
    void keep() { m_kept = true; }

  private:
    void forgetTemporary(const std::string& tempPath);

    std::string m_folder;
    std::vector<std::string> m_temporaries;
    std::vector<std::string> m_published;
    bool m_kept = false;
};

} // namespace pictavo::document
