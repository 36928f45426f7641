// The CSS generic family of a face by its name alone, for faces our table does not know: the documents
// are read on other machines, whose fonts we cannot ask.
#pragma once

#include <string_view>

namespace pictavo::fonts {

// "serif", "monospace" or "sans-serif" for a face name.
std::string_view genericFamily(std::string_view faceName);

} // namespace pictavo::fonts
