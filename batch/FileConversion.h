// Converts one drawing into one output file (SVG or PDF) in a folder.
#pragma once

#include "DocumentView.h"

#include <string>
#include <vector>

namespace pictavo::batch {

enum class OutputFormat : int { SVG = 0, PDF = 1 };

struct OutputOptions {
    std::string folder;
    OutputFormat format = OutputFormat::SVG;
    render::PdfLayout pdfLayout = render::PdfLayout::Sheet;
    // Also write every page as a standalone SVG file (NAME-p1.svg …).
    bool svgPages = false;
};

struct FileOutcome {
    bool converted = false;
    std::string output;                  // the SVG or PDF file written
    std::vector<std::string> otherFiles; // page files and images written beside it
    std::string error;                   // why it failed, for people
    std::size_t pages = 0;
    double milliseconds = 0;
};

// Never leaves a half-written file under a final name, never overwrites
// anything, and removes the drawing's temporary images before returning
// (an SVG output gets its own copies beside it).
FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options);

} // namespace pictavo::batch
