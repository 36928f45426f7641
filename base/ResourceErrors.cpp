/*
 * Sorts errno values into shortages of the system and the rest, and words both; cannotWriteText
 * asks resourceErrorText first and names the path only when that has no answer.
 */
#include "base/ResourceErrors.h"

#include <cerrno>
#include <cstring>

namespace pictavo {

std::string resourceErrorText(int error) {
    const char* resource = nullptr;
    switch (error) {
    case EMFILE:
    case ENFILE:
        resource = "Out of file descriptors";
        break;
    case ENOMEM:
    case ENOBUFS:
        resource = "Out of memory";
        break;
    case EAGAIN: // of fork and clone: the process limit
        resource = "Out of processes";
        break;
    default:
        // The empty string is the signal that isResourceError and cannotWriteText test for.
        return {};
    }
    return std::string(resource) + ": " + std::strerror(error);
}

std::string cannotWriteText(const std::string& path, int error) {
    if (std::string lack = resourceErrorText(error); !lack.empty())
        return lack;
    return "Cannot write \"" + path + "\": " + std::strerror(error);
}

} // namespace pictavo
