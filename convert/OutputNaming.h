// How output files are named: the drawing's name, then _1, _2 … until a name
// is free. An existing file or folder is never overwritten.
#pragma once

#include "base/FileWriting.h"

#include <string>

namespace pictavo::convert {

// Last path component without its last extension ("a/Logo.final.cdr" gives "Logo.final").
std::string outputBaseName(const std::string& drawingPath);

// The naming rule and the atomic name claim live with the other file writing helpers, since the exports
// of a drawing use them too.
using pictavo::candidateFileName;
using pictavo::publishUnderFreeName;

} // namespace pictavo::convert
