// Where an export's files go in a process that may write nothing by path (the worker): while a sink is
// set, the calls of FileWriting that create, rename, remove and look for files go to it, and it keeps the
// files itself and hands them on when they are finished. None is set by default: files go to folders.
// Process-wide.
#pragma once

#include <string>

namespace pictavo {

class FileSink {
  public:
    virtual ~FileSink() = default;

    // A new empty file in folder: its path, and a descriptor to write it through (the caller's to
    // close), or -1 with errno set.
    virtual int create(const std::string& folder, std::string& path) = 0;
    // Moves from to to, replacing what is there unless noReplace (then EEXIST). 0 or an errno value.
    virtual int rename(const std::string& from, const std::string& to, bool noReplace) = 0;
    virtual void remove(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;

    static FileSink* current();
    static void use(FileSink* sink);
};

} // namespace pictavo
