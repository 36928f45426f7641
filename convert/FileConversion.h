// Converts one drawing into its output file(s) in a folder, or onto a stream.
#pragma once

#include "base/Framing.h"
#include "base/PdfLayout.h"
#include "previews/PreviewCheck.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pictavo {
class CancelToken;
}

namespace pictavo::batch {

// The numbers are stored in settings: never renumber.
enum class OutputFormat : int { SVG = 0, PDF = 1, PNG = 2, XHTML = 3 };

struct OutputOptions {
    std::string folder;
    OutputFormat format = OutputFormat::SVG;
    render::PdfLayout pdfLayout = render::PdfLayout::Sheet;
    // Each page cropped to its content (the default) or its whole page rectangle, in every format.
    render::Framing framing = render::Framing::Content;
    // Also write every page as a standalone SVG file (NAME-p1.svg …).
    bool svgPages = false;
    // SVG: one self-contained file, images inside as data: URIs.
    bool embedImages = false;
    // PNG: resolution, and a clear background instead of white.
    double dpi = 96;
    bool transparentBackground = false;
    // Once converted, compare the pages with the pictures the drawing stores of them (PreviewCheck.h).
    bool previewCheck = true;
};

// Whether the output needs the renderer: everything but the XHTML and the SVG document in page framing
// (whose pages state their size, unless a page does not: then it is measured after all).
inline bool paintsOutput(const OutputOptions& options) {
    return options.format != OutputFormat::XHTML &&
           !(options.format == OutputFormat::SVG && options.framing == render::Framing::Page);
}

// The error of a stopped conversion.
inline constexpr const char* kStoppedText = "Stopped before it was converted";

struct FileOutcome {
    bool converted = false;
    std::string output;                  // the file written (the first page's for PNG pages)
    std::vector<std::string> otherFiles; // further pages and images written beside it
    std::string error;                   // why it failed, for people
    bool stopped = false;                // cancelled before it was done: not a failure of the drawing
    std::size_t pages = 0;
    double milliseconds = 0;
    PreviewCheck previewCheck; // of a converted drawing, when the options ask for it
};

// Never leaves a half-written file under a final name, never overwrites
// anything, and removes the drawing's temporary images before returning
// (an output that refers to images gets its own copies beside it).
// The parse and the export run in a worker process (WorkerExport) unless
// workers are turned off.
//
// convertFile and convertToStream are defined by FileConversion.cpp, which calls the converter below
// directly, except in pictavo-convert: it leaves the converter and its libraries out and defines them in
// cli/ModuleConversion.cpp, where the converter is the in-process module it loads for --no-sandbox.
//
// A cancelled cancel (may be null) stops the conversion: its worker is killed at once (in this process the
// next step is not taken), its partial files are removed and the outcome says stopped.
FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options,
                        const CancelToken* cancel = nullptr);

// The same onto a stream, for pipelines (options.folder is not used): SVG only when the drawing has no
// images or they are embedded, PNG only for a one-page drawing, no XHTML.
FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options, std::ostream& out);

// Both in this process: what the worker runs, and the unsafe fallback when workers are turned off.
// baseName names the outputs (the drawing's own name, which the worker is told).
FileOutcome convertFileInProcess(const std::string& drawingPath, const std::string& baseName,
                                 const OutputOptions& options, const CancelToken* cancel = nullptr);
FileOutcome convertToStreamInProcess(const std::string& drawingPath, const OutputOptions& options,
                                     std::ostream& out);

// Why a drawing cannot be read, told by its type and permissions alone; empty when it can. (FileChecks.cpp)
std::string checkReadable(const std::string& path);
// Why folder cannot take outputs; empty when it can.
std::string checkFolder(const std::string& folder);

} // namespace pictavo::batch
