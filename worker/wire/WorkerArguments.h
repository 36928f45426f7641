// The output options as a worker is given them on its command line, written by the parent and read by the
// worker in this one place, so that the two sides cannot drift apart.
#pragma once

#include "convert/FileConversion.h"

#include <string>
#include <vector>

namespace pictavo {

// The options as the worker's arguments, and back. fromWorkerArguments is false on anything malformed.
std::vector<std::string> toWorkerArguments(const convert::OutputOptions& options);
bool fromWorkerArguments(const std::vector<std::string>& arguments, convert::OutputOptions& options);

} // namespace pictavo
