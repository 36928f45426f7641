// What an export of a drawing is asked for and what it hands back: shared by every export of Drawing.
#pragma once

#include <string>
#include <vector>

namespace pictavo::document {

// Where an export's files go.
struct ExportTarget {
    std::string folder;
    // The main file is baseName + "." + extension; files that go with it (pages, images) are named from it.
    std::string baseName;
    // False: the first free name of NAME, NAME_1, NAME_2 …, never overwriting anything (batch, converter).
    // True: exactly NAME, replacing what is there, because the user chose that name in a save panel.
    // Images beside an SVG never replace anything either way.
    bool replace = false;
};

// The files an export left in the folder: nothing when it failed.
struct ExportResult {
    std::string output;                  // the main file (the first page's PNG for PNG pages)
    std::vector<std::string> otherFiles; // further pages and the images beside the output
};

struct SvgExportOptions {
    // One self-contained file: every image as a data: URI (PNG for bitmaps) instead of a file beside it.
    bool embedImages = false;
    // Also every page alone as NAME-p1.svg, NAME-p2.svg …, sharing the images of the document.
    bool pageFiles = false;
};

struct PngExportOptions {
    double dpi = 96; // 96 is the drawing's natural size: one CSS px per pixel
    // White like the document view by default; transparent leaves unpainted pixels clear.
    bool transparent = false;
};

} // namespace pictavo::document
