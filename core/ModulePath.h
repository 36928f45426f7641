// Where one of our loadable modules is, for the programs that load them: beside the program, in
// ../libexec/pictavo beside it (installed), or where the build tree made it.
#pragma once

#include <string>

namespace pictavo {

// The first of those places that holds a readable fileName, buildPath last (may be null); empty when none.
std::string modulePath(const std::string& fileName, const char* buildPath);

} // namespace pictavo
