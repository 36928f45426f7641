// STUB: to be implemented
#include "GeneratorState.h"
#include "SVGFormat.h"

namespace DrawingSVG {

void RVNGSVGDrawingGenerator::writeFillDefinitions() {}
void RVNGSVGDrawingGenerator::writeRadialGradient(double) {}
void RVNGSVGDrawingGenerator::writeLinearGradient(double) {}
void RVNGSVGDrawingGenerator::writePattern() {}

} // namespace DrawingSVG
