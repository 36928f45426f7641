// A converted document's pages (the document view's, or in page framing the pages alone, measured by
// nothing) written as an SVG document that any SVG tool opens: every page where the layout puts it, cropped
// as the pages say (to its content, or in page framing to its page rectangle), each kept as its own nested
// svg element so that its coordinates and ids stay as written. No script, no XHTML, every namespace
// declared.
#pragma once

#include "document/DocumentPages.h"
#include "document/ImageExport.h"

#include <string>

namespace pictavo::document {

class SvgDocumentWriter {
  public:
    // The whole view; image references as images says (bare names beside it, or data: URIs).
    static std::string document(const DocumentPages& view, const ImageExport& images);
    // One page alone, cropped the same way.
    static std::string page(const DocumentPages& view, std::size_t index, const ImageExport& images);

    // The start tag of a page at its page size: its svg element with width, height and viewBox set to the
    // page rectangle and everything outside it clipped. Needs nothing measured, only the page as lifted out
    // of the converted text.
    static std::string pageStartTagAtPageSize(const SvgPageSource& source, const Rect& pageRect);
};

} // namespace pictavo::document
