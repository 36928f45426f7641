// The exports of a converted drawing that paint nothing: the SVG document (from its pages, however they
// were measured) and the converted text as XHTML. Drawing writes them with its view; the outputs that need
// no measuring write them without loading the renderer at all.
#pragma once

#include "document/DocumentPages.h"
#include "document/ExportTarget.h"
#include "document/ImageExport.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pictavo::document {

class DocumentExports {
  public:
    // The pages as one SVG document (NAME.svg), and with options.pageFiles every page alone too, into
    // target.folder. images: the drawing's images loaded as PNG; written beside the document, or made
    // data: URIs with options.embedImages. On failure everything written is removed and result is empty.
    static bool writeSVG(const DocumentPages& pages, ImageExport& images, const ExportTarget& target,
                         const SvgExportOptions& options, ExportResult& result, std::string& error);
    // The same document on a stream: only self-contained, so the images must be embedded (or none there).
    static bool writeSVG(std::ostream& out, const DocumentPages& pages, ImageExport& images,
                         const SvgExportOptions& options, std::string& error);
    // The converted text exactly as the page writer produced it (NAME.xhtml), but for image references
    // made bare names of the images beside it (as the store saved them).
    static bool writeXHTML(const std::string& xhtml, const std::vector<std::string>& imageURLs,
                           const ExportTarget& target, ExportResult& result, std::string& error);
    // Every page's text in reading order, each page ended by a form feed (NAME.txt, UTF-8).
    static bool writeText(const std::string& xhtml, const ExportTarget& target, ExportResult& result,
                          std::string& error);
    static bool writeText(std::ostream& out, const std::string& xhtml, std::string& error);

    // bytes on out, flushed; false with a message when the stream fails.
    static bool writeToStream(std::ostream& out, const std::string& bytes, std::string& error);
};

} // namespace pictavo::document
