// Font families that end in a generic family, so that an SVG document shows in a browser without the
// drawing's fonts the way we show it: the page writer names one face ("Arial"), and a browser that lacks
// it falls back to its own default, often a serif face much wider than the sans face we substitute.
// The choice goes by the name alone: the documents are read on other machines, whose fonts we cannot ask.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::document {

class FontFallback {
  public:
    // "serif", "monospace" or "sans-serif" for a face name.
    static std::string_view genericFamily(std::string_view faceName);

    // text with every font-family attribute that does not already end in a generic family written as
    // the quoted face and its generic family ('Times New Roman', serif). Everything else stays as it is.
    static std::string withGenericFamilies(std::string_view text);
};

} // namespace pictavo::document
