// A worker's command line, written by the parent and read by the worker in this one place, so that the two
// sides cannot drift apart: what every worker is told (its parent, limits, logging, a test hook), then what
// it is to do (parse a drawing, export it, or probe its sandbox) with that run's own arguments.
#pragma once

#include "convert/OutputOptions.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pictavo {

// A worker's command line, read.
struct WorkerArguments {
    enum class Mode { Parse, Export, ProbeSandbox };

    pid_t parent = 0; // 0: none named
    std::uint64_t memoryBytes = 0;
    std::uint64_t outputBytes = 0;
    bool log = false;
    std::string testHook; // empty: none (only the test build of the worker acts on one)
    std::string name;     // the drawing's own name
    bool previews = false;
    Mode mode = Mode::Parse;
    // Parse and export: the parent's image store, where the images go; probing: the folder to try.
    std::string folder;
    bool toStream = false; // export: onto standard output's stream of messages, not into files
    std::string baseName;  // export: the outputs' name
    convert::OutputOptions options;
    bool withLandlock = true;   // probing: with Landlock, or as on a kernel without it
    bool withNamespaces = true; // probing: in namespaces of its own, or as on a kernel without them
};

// What the parent tells every worker, before the run's own arguments.
std::vector<std::string> commonWorkerArguments(pid_t parent, std::uint64_t memoryBytes,
                                               std::uint64_t outputBytes, bool log,
                                               const std::string& testHook);

// A parse of the drawing called name, its images saved in imageFolder; with previews the drawing's own
// page pictures too.
std::vector<std::string> parseWorkerArguments(const std::string& name, bool previews,
                                              const std::string& imageFolder);

// An export of the drawing called name into outputs called baseName (or onto a stream), as options say.
std::vector<std::string> exportWorkerArguments(const std::string& name, const std::string& imageFolder,
                                               bool toStream, const std::string& baseName,
                                               const convert::OutputOptions& options);

// The whole command line after the program's name; false on anything malformed.
bool readWorkerArguments(const std::vector<std::string>& arguments, WorkerArguments& read);

// The output options alone as a worker's arguments, and back. fromWorkerArguments is false on anything
// malformed.
std::vector<std::string> toWorkerArguments(const convert::OutputOptions& options);
bool fromWorkerArguments(const std::vector<std::string>& arguments, convert::OutputOptions& options);

} // namespace pictavo
