// Our table of faces (FaceSubstitutions.h) as a fontconfig configuration, added to the current one once
// per process before anything measures or paints text: every family of the table first tries the
// designer's face itself, then its free face, then the generic family of its kind, and a family whose
// name stands for a weight ("Arial Black") asks for that weight. Built from the table in memory, so that
// there is no second copy of it to find, install or keep in step.
#pragma once

#include <string>

namespace pictavo::fonts {

class FontConfiguration {
  public:
    // The configuration, as fontconfig's XML.
    static std::string text();

    // Adds it to fontconfig's current configuration, the first time only (thread-safe). False, with the
    // reason logged, when fontconfig or the configuration could not be loaded: text is then drawn as
    // fontconfig's own configuration says.
    static bool install();
};

} // namespace pictavo::fonts
