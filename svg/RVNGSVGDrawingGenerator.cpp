// STUB: to be implemented
#include "GeneratorState.h"
#include "SVGFormat.h"

namespace DrawingSVG {

RVNGSVGDrawingGenerator::RVNGSVGDrawingGenerator(librevenge::RVNGStringVector& output, const librevenge::RVNGString& nmspace,
                                                 FileURLProvider fileURL)
    : m_state(std::make_unique<GeneratorState>(output, nmspace, std::move(fileURL))) {}

RVNGSVGDrawingGenerator::~RVNGSVGDrawingGenerator() = default;

void RVNGSVGDrawingGenerator::startDocument(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endDocument() {}
void RVNGSVGDrawingGenerator::setDocumentMetaData(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::defineEmbeddedFont(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::startPage(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endPage() {}
void RVNGSVGDrawingGenerator::startMasterPage(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endMasterPage() {}
void RVNGSVGDrawingGenerator::startLayer(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endLayer() {}
void RVNGSVGDrawingGenerator::startEmbeddedGraphics(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endEmbeddedGraphics() {}
void RVNGSVGDrawingGenerator::openGroup(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeGroup() {}

} // namespace DrawingSVG
