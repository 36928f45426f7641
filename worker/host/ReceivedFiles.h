// The files an export worker sends over its socket, written by this process into its private folder:
// every name is checked (WorkerFileNames) before anything is made, every file is new there (never one
// already there, nor through a link), their bytes together stay within the output limit and their number
// within kMostFiles. The worker itself writes nothing by path.
#pragma once

#include "convert/FileConversion.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

class ReceivedFiles {
  public:
    // At most this many files (outputs, pages and images) per drawing.
    static constexpr std::size_t kMostFiles = 4096;

    // What became of a message of the worker's. Refused: the worker's fault (a name not asked for, too
    // many files or bytes, bytes before any file). NotWritten: it was fine, but writing it failed here.
    enum class Verdict { Taken, Refused, NotWritten };

    // storeStems: the store's names of this drawing's images, as they are when the files come.
    ReceivedFiles(std::string folder, std::string baseName, convert::OutputFormat format,
                  const std::set<std::string>& storeStems, std::uint64_t mostBytes);
    ~ReceivedFiles();
    ReceivedFiles(const ReceivedFiles&) = delete;
    ReceivedFiles& operator=(const ReceivedFiles&) = delete;

    // A new file named name; the one before it is finished. error says why when it is not taken.
    Verdict start(std::string_view name, std::string& error);
    // More bytes of the file last started.
    Verdict append(std::string_view bytes, std::string& error);
    // Finishes the last file, and flushes the texts and pages to disk. False with error set when writing
    // failed here.
    bool finish(std::string& error);

    // The names in the order they came.
    const std::vector<std::string>& names() const { return m_names; }

  private:
    bool closeCurrent(std::string& error);
    std::string writeError(const std::string& name) const;

    std::string m_folder, m_baseName;
    convert::OutputFormat m_format;
    const std::set<std::string>& m_storeStems;
    std::uint64_t m_mostBytes, m_bytes = 0;
    int m_folderFd = -1, m_current = -1;
    std::vector<std::string> m_names;
    std::vector<std::string> m_durable; // flushed to disk when the last file is done
    std::set<std::string> m_seen;
};

} // namespace pictavo
