// Reads what a drawing file says of itself (core/DrawingMetadata.h) from its untrusted bytes: the version
// in the header of its RIFF form (the file itself, or content/root.dat or content/riffData.cdr of a ZIP
// drawing) and the fonts META-INF/metadata.xml lists (cdrinfo:FontsUsed). Everything read is bounded: a
// member larger than its limit, cut short or not well-formed is ignored, with a line in the log.
#pragma once

#include "core/DrawingMetadata.h"

#include <librevenge-stream/librevenge-stream.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

class StoredMetadata {
  public:
    // The most bytes of META-INF/metadata.xml read (CorelDRAW writes about 10 KiB).
    static constexpr std::size_t kMostMetadataBytes = std::size_t(1) << 20;
    // The most top-level chunks looked at for the version (CorelDRAW writes it in the first two).
    static constexpr int kMostHeaderChunks = 16;

    // Reads drawing from its start; its position is left anywhere.
    static DrawingMetadata read(librevenge::RVNGInputStream& drawing);

    // The version a RIFF form's first chunks name (its "vrsn" chunk), or 0. header holds the form's first
    // bytes (as many as there are, up to a few KiB).
    static int versionIn(std::string_view header);
    // The faces listed under cdrinfo:FontsUsed in the XMP text xml, in its order (each bounded as a font
    // family is). False with reason when xml is not well-formed.
    static bool fontsUsedIn(std::string_view xml, std::vector<std::string>& fonts, std::string& reason);
};

} // namespace pictavo::document
