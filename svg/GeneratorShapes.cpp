// STUB: to be implemented
#include "GeneratorState.h"
#include "SVGFormat.h"

namespace DrawingSVG {

void RVNGSVGDrawingGenerator::drawRectangle(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawEllipse(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawPolygon(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawPolyline(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawPath(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawGraphicObject(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::drawConnector(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::writePolyShape(const librevenge::RVNGPropertyListVector&, bool) {}

} // namespace DrawingSVG
