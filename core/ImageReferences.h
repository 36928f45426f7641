// How an exported SVG text refers to the image files beside it: by bare file name, as a relative URL.
// Apart from the image export itself so that the worker's parent, which renames a finished export's images
// when their names are taken, does without the renderer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

class ImageReferences {
  public:
    // A bare file name as a reference in an attribute value: percent-encoded where a URL needs it (a "#" or
    // "%" or a blank in a drawing's name), then escaped for XML.
    static std::string bareReference(std::string_view fileName);
    // text with every image reference to from[i] (a bare file name) made a reference to to[i] instead.
    static std::string renamed(std::string_view text, const std::vector<std::string>& from,
                               const std::vector<std::string>& to);
};

} // namespace pictavo
