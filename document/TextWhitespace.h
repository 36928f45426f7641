// SVG text whitespace, handled the way the web view did it.
#pragma once

#include <libxml/tree.h>

namespace pictavo::document {

// For every SVG text element under root: removes line feeds, turns tabs into
// blanks, joins runs of blanks across its spans and trims the ends, then marks
// the element xml:space="preserve" so that librsvg keeps exactly that. librsvg
// trims every span on its own instead, which loses the blank the writer puts
// between words as a span of its own. A text element that says
// xml:space="preserve" already keeps its blanks as they are.
void collapseTextWhitespace(xmlNode* root);

} // namespace pictavo::document
