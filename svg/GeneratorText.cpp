// STUB: to be implemented
#include "GeneratorState.h"
#include "SVGFormat.h"

namespace DrawingSVG {

void RVNGSVGDrawingGenerator::startTextObject(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endTextObject() {}
void RVNGSVGDrawingGenerator::startTableObject(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openTableRow(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeTableRow() {}
void RVNGSVGDrawingGenerator::openTableCell(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeTableCell() {}
void RVNGSVGDrawingGenerator::insertCoveredTableCell(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endTableObject() {}
void RVNGSVGDrawingGenerator::insertTab() {}
void RVNGSVGDrawingGenerator::insertSpace() {}
void RVNGSVGDrawingGenerator::insertText(const librevenge::RVNGString&) {}
void RVNGSVGDrawingGenerator::insertLineBreak() {}
void RVNGSVGDrawingGenerator::insertField(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openOrderedListLevel(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openUnorderedListLevel(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeOrderedListLevel() {}
void RVNGSVGDrawingGenerator::closeUnorderedListLevel() {}
void RVNGSVGDrawingGenerator::openListElement(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeListElement() {}
void RVNGSVGDrawingGenerator::defineParagraphStyle(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openParagraph(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeParagraph() {}
void RVNGSVGDrawingGenerator::defineCharacterStyle(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openSpan(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeSpan() {}
void RVNGSVGDrawingGenerator::openLink(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeLink() {}

} // namespace DrawingSVG
