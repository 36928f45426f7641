// What a conversion of one drawing into files is asked for (OutputOptions) and what becomes of it
// (FileOutcome): the vocabulary of every FileConverter, of the painters and of a worker's arguments.
#pragma once

#include "base/Framing.h"
#include "base/PdfLayout.h"
#include "previews/PreviewCheck.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pictavo::convert {

// The numbers are stored in settings: never renumber.
// Text: every page's text in reading order, pages ended by form feeds (NAME.txt).
enum class OutputFormat : int { SVG = 0, PDF = 1, PNG = 2, XHTML = 3, Text = 4 };

struct OutputOptions {
    std::string folder;
    OutputFormat format = OutputFormat::SVG;
    PdfLayout pdfLayout = PdfLayout::Sheet;
    // Each page cropped to its content (the default) or its whole page rectangle, in every format.
    Framing framing = Framing::Content;
    // Also write every page as a standalone SVG file (NAME-p1.svg …).
    bool svgPages = false;
    // SVG: one self-contained file, images inside as data: URIs.
    bool embedImages = false;
    // PNG: resolution, and a clear background instead of white.
    double dpi = 96;
    bool transparentBackground = false;
    // Once converted, compare the pages with the pictures the drawing stores of them
    // (previews/PreviewCheck.h).
    bool previewCheck = true;
};

// Whether the output needs the renderer: everything but the XHTML, the text and the SVG document in page
// framing (whose pages state their size, unless a page does not: then it is measured after all).
inline bool paintsOutput(const OutputOptions& options) {
    return options.format != OutputFormat::XHTML && options.format != OutputFormat::Text &&
           !(options.format == OutputFormat::SVG && options.framing == Framing::Page);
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
    // The font families the converted drawing sets its text in, as it names them (fonts/FontFamilies.h).
    std::vector<std::string> fonts;
};

} // namespace pictavo::convert
