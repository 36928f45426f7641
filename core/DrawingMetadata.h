// What a drawing file says of itself beside its content: the version of CorelDRAW that saved it, and the
// fonts it lists as used (drawings of CorelDRAW X4 and later list them in META-INF/metadata.xml). Read
// from the file's bytes in a worker (document/StoredMetadata.h); the parent bounds it again before use.
#pragma once

#include <string>
#include <vector>

namespace pictavo {

struct DrawingMetadata {
    // The file format's version as CorelDRAW numbers it: hundreds are the major version (1700 is X7,
    // 2510 is 2024's 25.1); 0 when the file does not say.
    int version = 0;
    // The faces the drawing lists, as the designer named them, in its order; empty when it lists none.
    std::vector<std::string> fontsUsed;

    // The largest version number taken as one; anything above is no version.
    static constexpr int kMostVersion = 9999;
};

} // namespace pictavo
