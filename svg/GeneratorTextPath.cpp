// Text objects set along a curve: the curve in a definition of its own, the text in a textPath.
#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"
#include "svg/TextPath.h"

#include <string>

namespace DrawingSVG {

// Returns false before writing anything when there is no layout, so the caller can go on with
// ordinary text.
bool RVNGSVGDrawingGenerator::startTextAlongPath(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    // Keeps a flag left by an unfinished curve text from closing a textPath that this object never
    // opened.
    s.inTextPath = false;
    const std::optional<TextPathLayout> layout = textPathLayout(propList);
    if (!layout)
        return false;
    // The counter gives each curve its own id, textpath1 then textpath2, so the reference below
    // finds the right path.
    const std::string id = "textpath" + std::to_string(s.textPathIndex++);
    s.openTag("defs>\n");
    s.page += "  ";
    s.openTag("path id=\"");
    s.page += id;
    s.page += "\" d=\"";
    s.page += layout->pathData;
    s.page += "\" />\n";
    s.closeTag("defs");
    s.page += '\n';

    s.openTag("text ");
    if (layout->shift < 0 || layout->shift > 0) {
        s.page += "dy=\"";
        appendNumber(s.page, layout->shift);
        s.page += "\" ";
    }
    s.page += ">";
    s.openTag("textPath xlink:href=\"#");
    s.page += id;
    s.page += "\" startOffset=\"";
    appendNumber(s.page, layout->startPercent);
    s.page += "%\" text-anchor=\"middle\">\n";
    s.inTextPath = true;
    return true;
}

void RVNGSVGDrawingGenerator::endTextAlongPath() {
    GeneratorState& s = *m_state;
    if (!s.inTextPath)
        return;
    s.closeTag("textPath");
    // A second call then writes nothing; the text element is left to endTextObject.
    s.inTextPath = false;
}

} // namespace DrawingSVG
