// Failures that come from what the system has run out of (descriptors, memory, processes), not from the
// drawing: they are told as such, so that a good drawing is never reported as a bad one.
#pragma once

#include <string>

namespace pictavo {

// "Out of file descriptors: Too many open files" for what: the errno value's resource and text; empty
// when error is not the lack of a resource.
std::string resourceErrorText(int error);

// Why path could not be written: the lack of a resource as above, which says nothing of the file or its
// folder, else "Cannot write \"PATH\": " and the errno value's text.
std::string cannotWriteText(const std::string& path, int error);

inline bool isResourceError(int error) {
    return !resourceErrorText(error).empty();
}

} // namespace pictavo
