// PDF output of a document view, with every write failure reported.
#pragma once

#include "render/DocumentView.h"

#include <cairo.h>

#include <iosfwd>
#include <string>

namespace pictavo::render {

class PdfWriter {
  public:
    static bool write(const DocumentView& view, PdfLayout layout, const std::string& path,
                      std::string& error);
    static bool write(const DocumentView& view, PdfLayout layout, std::ostream& out, std::string& error);
    // Into a file already open as fd, which this closes either way; path names it in messages.
    static bool write(const DocumentView& view, PdfLayout layout, int fd, const std::string& path,
                      std::string& error);

  private:
    // Draws the PDF into cairo's stream. The callers turn a sink failure into their own message, which
    // says more than cairo's generic write error.
    static bool render(const DocumentView& view, PdfLayout layout, cairo_write_func_t sink, void* closure,
                       std::string& error);
};

} // namespace pictavo::render
