// The outputs of a drawing converted in this process that need the renderer: PDF, PNG, and the SVG document
// whose pages have to be measured. FileConversion hands them to its Painter once the drawing is converted,
// and writes the others (XHTML, the SVG document of pages that state their size) without the renderer.
//
// Two painters: InProcessPainter (convert/painting/), which paints with the renderer linked in (the
// application, the tests, and the renderer's module itself), and ModulePainter (PaintingModule.h), which
// loads that module first (the worker and the in-process module), so that a process that writes only what
// paints nothing never maps librsvg, pango, cairo or fontconfig. Each program picks one.
#pragma once

#include "base/FileSink.h"
#include "base/RgbaImage.h"
#include "convert/OutputOptions.h"
#include "document/ExportTarget.h"
#include "previews/StoredPreviewCheck.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::convert {

struct PaintRequest {
    std::shared_ptr<const std::string> xhtml; // the converted text
    std::vector<std::string> imageURLs;       // the drawing's images, which the caller deletes afterwards
    std::string imageFolder;                  // the image store's folder: pages may load files from there
    OutputOptions options;
    std::string baseName;           // the outputs' name in options.folder
    std::ostream* stream = nullptr; // or this stream instead of files
    bool logging = false;
    FileSink* fileSink = nullptr; // where the files go instead of options.folder (FileSink::current())
    // The drawing file, when its stored page pictures are to be compared with the pages as drawn by the
    // output's own view (outcome's previewCheck); empty, or a view that cannot draw them, leaves the check
    // to the caller.
    std::string drawingPath;
    // What a PDF states as its dates (base/DocumentDate.h): the drawing's, never the clock.
    std::int64_t documentDate = 0;
};

// Pages drawn as small pictures, each stretched to the size asked for, to compare with the pictures the
// drawing stores of them (previews/StoredPreviewCheck.h). Always in page framing, whatever the output's.
struct PagePicturesRequest {
    std::shared_ptr<const std::string> xhtml; // the converted text
    std::vector<std::string> imageURLs;       // the drawing's images, which the caller deletes afterwards
    std::string imageFolder;                  // the image store's folder: pages may load files from there
    std::vector<PagePicture> pages;
    bool logging = false;
};

class Painter {
  public:
    virtual ~Painter() = default;

    // Loads the document view over the converted text and writes the output the options ask for. Fills
    // outcome's pages, files, error and (see drawingPath) previewCheck; returns whether it was written.
    virtual bool paint(const PaintRequest& request, FileOutcome& outcome) const = 0;

    // One picture per page asked for, in order, or false with a message.
    virtual bool drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                           std::string& error) const = 0;
};

// The SVG export's options as the output options say, painted or not.
inline document::SvgExportOptions svgExportOptions(const OutputOptions& options) {
    document::SvgExportOptions svg;
    svg.embedImages = options.embedImages;
    svg.pageFiles = options.svgPages;
    return svg;
}

} // namespace pictavo::convert
