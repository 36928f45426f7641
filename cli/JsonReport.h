// The --json report: one entry per drawing, in the order they were given.
#pragma once

#include "base/Framing.h"
#include "batch/BatchItem.h"
#include "batch/JobList.h"
#include "cli/InputExpansion.h"
#include "convert/FileConversion.h"
#include "fonts/FontReport.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::cli {

// JSON text must be UTF-8, file names need not be. A name is written with each
// byte that is not part of valid UTF-8 replaced by U+FFFD, and then, only for
// such a name, key + "Bytes" holds its exact bytes in base64.
void putName(nlohmann::json& object, const std::string& key, const std::string& name);

// Text for people (an error message): invalid bytes become U+FFFD.
std::string validText(const std::string& text);

// A drawing's fonts as the report gives them: [{"family", "drawnWith", "match"}].
nlohmann::json fontsJson(const std::vector<fonts::FontUse>& fonts);

// fonts holds each converted drawing's fonts (FontReport), a drawing without any has none.
nlohmann::json jsonReport(const std::vector<std::shared_ptr<batch::BatchItem>>& items,
                          const batch::JobList& jobs,
                          const std::map<const batch::BatchItem*, convert::FileOutcome>& outcomes,
                          const std::map<const batch::BatchItem*, std::vector<fonts::FontUse>>& fonts,
                          const std::vector<FolderProblem>& unreadableFolders,
                          const std::vector<std::string>& emptyFolders, Framing area);

} // namespace pictavo::cli
