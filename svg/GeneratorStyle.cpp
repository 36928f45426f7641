// STUB: to be implemented
#include "GeneratorState.h"
#include "SVGFormat.h"

namespace DrawingSVG {

void RVNGSVGDrawingGenerator::setStyle(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::writeStyleAttribute() {}
void RVNGSVGDrawingGenerator::writeShadowFilter() {}
void RVNGSVGDrawingGenerator::writeMarkers() {}

} // namespace DrawingSVG
