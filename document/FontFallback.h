// Font families that end in a generic family, so that an SVG document shows in a browser without the
// drawing's fonts the way we show it: the page writer names one face ("Arial"), and a browser that lacks
// it falls back to its own default, often a serif face much wider than the sans face we substitute.
// The free face we draw a family with comes between them ('Century Gothic', 'URW Gothic', sans-serif), so
// that a browser without the designer's face draws what we draw. The choice goes by our table and the
// name alone: the documents are read on other machines, whose fonts we cannot ask.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::document {

class FontFallback {
  public:
    // The generic family of a face: our table's for a family it has ("cursive" for Monotype Corsiva),
    // else "serif", "monospace" or "sans-serif" by its name.
    static std::string_view genericFamily(std::string_view faceName);

    // The CSS family list of a face: the face, our free face for it when the table has one, the
    // generic family.
    static std::string familyList(std::string_view face);

    // text with every font-family attribute that does not already end in a generic family written as
    // its familyList ('Times New Roman', 'Liberation Serif', serif). Everything else stays as it is.
    static std::string withGenericFamilies(std::string_view text);
};

} // namespace pictavo::document
