// Finds the drawing pages in the converted document text (the XHTML that wraps one svg element per page).
#pragma once

#include "document/SvgPageSource.h"

#include <string>
#include <string_view>
#include <vector>

namespace pictavo::document {

class XhtmlPages {
  public:
    // Parses the text as XML (no network, no DTD loading, no entity substitution) and lifts out every
    // outermost svg element of the SVG namespace, in document order, the way a web view would find the
    // pages to show. The pages come out as our view draws them: text whitespace collapsed as a browser
    // does, and every bitmap stretched to its frame as the drawing has it (the writer's text leaves both to
    // the viewer). False with a message when the text is not well-formed XML; a text without any page is
    // not an error here (pages stays empty).
    static bool extract(std::string_view xhtml, std::vector<SvgPageSource>& pages, std::string& error);
};

} // namespace pictavo::document
