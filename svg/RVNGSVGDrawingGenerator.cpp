#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <string>

namespace DrawingSVG {

namespace {

constexpr const char* kSVGNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";

// Once the page is shown, this crops the root element to what was drawn:
// libcdr's page size often leaves large empty margins or cuts content off.
// The trailing blanks are part of the established page text; keep them.
constexpr const char* kFitToContentScript =
    "<svg:script><![CDATA[                                  \n"
    "var svgElement = document.getElementById(\"svgRoot\"); \n"
    "var gElement = document.getElementById(\"rootGroup\"); \n"
    "var b = gElement.getBBox();                            \n"
    "svgElement.setAttribute(\"width\", b.width);           \n"
    "svgElement.setAttribute(\"height\", b.height);         \n"
    "svgElement.setAttribute(\"viewBox\", [b.x,b.y,b.width,b.height]); \n"
    "]]></svg:script>                                       \n";

} // namespace

RVNGSVGDrawingGenerator::RVNGSVGDrawingGenerator(librevenge::RVNGStringVector& output,
                                                 const librevenge::RVNGString& nmspace,
                                                 FileURLProvider fileURL, NoteHandler notes)
    : m_state(std::make_unique<GeneratorState>(output, nmspace, std::move(fileURL), std::move(notes))) {}

// Whatever is still in the page buffer belongs to no finished page and is dropped.
RVNGSVGDrawingGenerator::~RVNGSVGDrawingGenerator() = default;

void RVNGSVGDrawingGenerator::startDocument(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endDocument() {}
void RVNGSVGDrawingGenerator::setDocumentMetaData(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::defineEmbeddedFont(const librevenge::RVNGPropertyList&) {}

void RVNGSVGDrawingGenerator::startPage(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    if (const librevenge::RVNGProperty* master = propList["librevenge:master-page-name"]) {
        const auto it = s.masterPages.find(master->getStr().cstr());
        if (it != s.masterPages.end()) {
            // The recorded master already holds the root element and root group.
            s.page += it->second;
            return;
        }
    }

    s.openTag("svg");
    s.page += " id=\"svgRoot\" version=\"1.1\" xmlns";
    if (!s.nmspace.empty()) {
        s.page += ':';
        s.page += s.nmspace;
    }
    s.page += "=\"";
    s.page += kSVGNamespace;
    s.page += "\" xmlns:xlink=\"";
    s.page += kXLinkNamespace;
    s.page += "\" ";
    if (const librevenge::RVNGProperty* width = propList["svg:width"]) {
        s.page += "width=\"";
        appendLength(s.page, *width);
        s.page += "\" ";
    }
    if (const librevenge::RVNGProperty* height = propList["svg:height"]) {
        s.page += "height=\"";
        appendLength(s.page, *height);
        s.page += '"';
    }
    s.page += " >\n";
    // The root group and the script keep their "svg:" names whatever the
    // namespace: the fit-to-content script looks the group up by id, and the
    // XHTML wrapper declares the svg prefix.
    s.page += "<svg:g id=\"rootGroup\">\n";
}

void RVNGSVGDrawingGenerator::endPage() {
    GeneratorState& s = *m_state;
    s.page += "</svg:g>\n";
    s.closeTag("svg");
    s.page += '\n';
    s.page += kFitToContentScript;
    s.output.append(librevenge::RVNGString(s.page.c_str()));
    s.page.clear();
    s.textLines.clear(); // a text left open ends with its page
}

void RVNGSVGDrawingGenerator::startMasterPage(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    const librevenge::RVNGProperty* name = propList["librevenge:master-page-name"];
    if (!s.masterName.empty() || !name)
        return;
    s.masterName = name->getStr().cstr();
    // Without the name, startPage writes a fresh root element instead of
    // looking the master up in the table it is about to fill.
    librevenge::RVNGPropertyList pageProps(propList);
    pageProps.remove("librevenge:master-page-name");
    startPage(pageProps);
}

void RVNGSVGDrawingGenerator::endMasterPage() {
    GeneratorState& s = *m_state;
    if (!s.masterName.empty()) {
        s.masterPages[s.masterName] = s.page;
        s.masterName.clear();
    }
    s.page.clear();
    s.textLines.clear();
}

void RVNGSVGDrawingGenerator::startLayer(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    const std::string effects = writeGroupEffects(propList);
    s.openTag("g");
    std::string name = "Layer";
    if (const librevenge::RVNGProperty* layer = propList["draw:layer"])
        name += layer->getStr().cstr();
    else if (const librevenge::RVNGProperty* id = propList["svg:id"])
        name += id->getStr().cstr();
    else
        name += std::to_string(s.layerIndex++);
    s.page += " id=\"";
    appendEscaped(s.page, name);
    s.page += '"';
    if (const librevenge::RVNGProperty* fillRule = propList["svg:fill-rule"]) {
        s.page += " fill-rule=\"";
        appendEscaped(s.page, fillRule->getStr().cstr());
        s.page += '"';
    }
    s.page += effects;
    s.page += " >\n";
}

void RVNGSVGDrawingGenerator::endLayer() {
    m_state->closeTag("g");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::startEmbeddedGraphics(const librevenge::RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::endEmbeddedGraphics() {}

void RVNGSVGDrawingGenerator::openGroup(const librevenge::RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    const std::string effects = writeGroupEffects(propList);
    s.openTag("g");
    s.page += " id=\"Group";
    s.page += std::to_string(s.groupIndex++);
    s.page += '"';
    s.page += effects;
    s.page += " >\n";
}

void RVNGSVGDrawingGenerator::closeGroup() {
    m_state->closeTag("g");
    m_state->page += '\n';
}

} // namespace DrawingSVG
