// Embedded images that one SVG text shows more than once, stored once: a drawing that places the same
// photograph three times would otherwise carry its data: URI three times. The image is defined once as a
// unit square, and each place that showed it draws it with a use element whose transform maps that square
// onto the place's frame, which is exactly what an image stretched to its frame (preserveAspectRatio
// "none", as the page text gives every image) draws.
#pragma once

#include "document/ImageExport.h"

#include <map>
#include <string>
#include <string_view>

namespace pictavo::document {

class ImageUses {
  public:
    explicit ImageUses(const ImageExport& images) : m_images(images) {}

    // First every text that goes into one document: which images it places where a use can stand in.
    void count(std::string_view text);
    // Then each text with those places drawn by use elements, when the image is placed more than once;
    // every other reference as images.rewrite gives it.
    std::string rewrite(std::string_view text) const;
    // The definitions the rewritten texts refer to, as one defs element that declares its own namespaces
    // (empty when no image is shared).
    std::string definitions() const;

    // The id of the shared image index.
    static std::string id(std::size_t index);

  private:
    const ImageExport& m_images;
    std::map<std::size_t, std::size_t> m_places; // image → places a use can stand in for
};

} // namespace pictavo::document
