// Our one table of the faces drawings name and the free faces we draw them with. Fontconfig reads it as
// a configuration of its own (FontConfiguration.h), the page writer to know which names are whole
// families ("Arial Black", "Cooper Black") rather than a family and its style, and the SVG document to
// name the free face after the designer's, so that a browser draws what we draw.
#pragma once

#include <span>
#include <string_view>

namespace pictavo::fonts {

// How near the free face comes to the designer's.
enum class Likeness {
    Metric,  // the same widths for every character: lines break and fill their frames as designed
    Similar, // the same kind of face, with widths of its own
    None,    // no free face of its kind: the generic family draws it
};

struct FaceSubstitution {
    std::string_view family;   // as drawings name it
    std::string_view freeFace; // the family fontconfig should draw it with; empty for Likeness::None
    Likeness likeness;
    std::string_view generic; // the CSS generic family of its kind
    // The weight the family's name stands for (900 for "Arial Black"), given to a free face that only
    // has the usual weights; 0 when the name says none.
    int weight = 0;
};

class FaceSubstitutions {
  public:
    static std::span<const FaceSubstitution> all();
    // The entry of a family, compared without regard to ASCII case and runs of blanks; null when the
    // table has none.
    static const FaceSubstitution* find(std::string_view family);
};

} // namespace pictavo::fonts
