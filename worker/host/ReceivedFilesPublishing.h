// The files received from an export worker, moved from the private folder into the output folder under
// free names, exactly as an export in this process names them, never replacing anything. Each name the
// worker's outcome gives is checked once more: a plain file of its own directly in the private folder, of
// a name this process expects.
#pragma once

#include "convert/FileConversion.h"

#include <set>
#include <string>
#include <vector>

namespace pictavo {

// names: the files as the worker's outcome lists them, the main output first. storeStems: the store's
// names of the drawing's images. Fills outcome's file lists; false with error set (for people) when
// nothing is published.
bool publishReceivedFiles(const std::string& privateFolder, const std::string& folder,
                          const std::string& baseName, convert::OutputFormat format,
                          const std::vector<std::string>& names, const std::set<std::string>& storeStems,
                          convert::FileOutcome& outcome, std::string& error);

} // namespace pictavo
