#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <string>
#include <string_view>

namespace DrawingSVG {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

void RVNGSVGDrawingGenerator::startTextObject(const RVNGPropertyList& propList) {
    if (startTextAlongPath(propList))
        return;
    GeneratorState& s = *m_state;
    s.openTag("text ");
    const RVNGProperty* xProp = propList["svg:x"];
    const RVNGProperty* yProp = propList["svg:y"];
    double x = 0;
    double y = 0;
    if (xProp && yProp) {
        x = toInches(*xProp);
        y = toInches(*yProp);
    }
    const RVNGProperty* widthProp = propList["svg:width"];
    const RVNGProperty* heightProp = propList["svg:height"];
    const double midX = widthProp ? x + toInches(*widthProp) / 2 : x;
    const double h = heightProp ? toInches(*heightProp) : 0;
    const double midY = y + h / 2;

    // SVG places text by its baseline; without an alignment the text sits on
    // the frame's bottom edge.
    double baseline = y + h;
    if (const RVNGProperty* align = propList["draw:textarea-vertical-align"]) {
        const librevenge::RVNGString alignment = align->getStr();
        baseline = alignment == "middle" ? midY : y;
        if (alignment == "bottom") {
            baseline += h;
            if (const RVNGProperty* padding = propList["fo:padding-bottom"])
                baseline -= padding->getDouble();
        }
    }
    if (const RVNGProperty* padding = propList["fo:padding-left"])
        x += padding->getDouble();

    s.page += "x=\"";
    appendNumber(s.page, 72 * x);
    s.page += "\" y=\"";
    appendNumber(s.page, 72 * baseline);
    s.page += '"';
    if (const RVNGProperty* rotate = propList["librevenge:rotate"]) {
        const double angle = rotate->getDouble();
        if (angle < 0 || angle > 0) {
            s.page += " transform=\"rotate(";
            appendNumber(s.page, normaliseDegrees(angle));
            s.page += ", ";
            appendNumber(s.page, 72 * midX);
            s.page += ", ";
            appendNumber(s.page, 72 * midY);
            s.page += ")\" ";
        }
    }
    s.page += ">\n";
}

void RVNGSVGDrawingGenerator::endTextObject() {
    endTextAlongPath();
    m_state->closeTag("text");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::defineCharacterStyle(const RVNGPropertyList& propList) {
    if (const RVNGProperty* id = propList["librevenge:span-id"])
        m_state->spanStyles[id->getInt()] = propList;
}

namespace {

// Attributes a run copies as text, in the order they are written.
struct TextAttribute {
    const char* property;
    const char* attribute;
    bool number; // formatNumber of the double value instead of the escaped text
};

constexpr TextAttribute kSpanAttributes[] = {
    {"style:font-name", "font-family", false},
    {"fo:font-style", "font-style", false},
    {"fo:font-weight", "font-weight", false},
    {"fo:font-variant", "font-variant", false},
    {"fo:font-size", "font-size", true},
    {"fo:color", "fill", false},
    {"fo:text-transform", "text-transform", false},
    {"svg:fill-opacity", "fill-opacity", true},
    {"svg:stroke-opacity", "stroke-opacity", true},
};

} // namespace

void RVNGSVGDrawingGenerator::openSpan(const RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    // A defined character style replaces the run's own properties entirely.
    const RVNGPropertyList* style = &propList;
    if (const RVNGProperty* id = propList["librevenge:span-id"]) {
        const auto it = s.spanStyles.find(id->getInt());
        if (it != s.spanStyles.end())
            style = &it->second;
    }
    s.openTag("tspan ");
    for (const TextAttribute& a : kSpanAttributes) {
        const RVNGProperty* p = (*style)[a.property];
        if (!p)
            continue;
        s.page += a.attribute;
        s.page += "=\"";
        // Font sizes arrive in points already; they are written unconverted.
        if (a.number)
            appendNumber(s.page, p->getDouble());
        else
            appendEscaped(s.page, p->getStr().cstr());
        s.page += "\" ";
    }
    s.page += ">\n";
}

void RVNGSVGDrawingGenerator::closeSpan() {
    m_state->closeTag("tspan");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::insertText(const librevenge::RVNGString& text) {
    appendEscaped(m_state->page, std::string_view(text.cstr(), text.size()));
}

void RVNGSVGDrawingGenerator::insertTab() {
    m_state->page += '\t';
}
void RVNGSVGDrawingGenerator::insertSpace() {
    m_state->page += ' ';
}
void RVNGSVGDrawingGenerator::insertLineBreak() {
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::startTableObject(const RVNGPropertyList& propList) {
    // Tables do not nest: rows and cells keep going to the open one.
    if (m_state->table)
        return;
    m_state->table = std::make_shared<Table>(propList);
}

void RVNGSVGDrawingGenerator::openTableRow(const RVNGPropertyList& propList) {
    if (m_state->table)
        m_state->table->openRow(propList);
}

void RVNGSVGDrawingGenerator::closeTableRow() {
    // The column carries on: every cell the parser sends names its own column.
    if (m_state->table)
        m_state->table->closeRow();
}

void RVNGSVGDrawingGenerator::openTableCell(const RVNGPropertyList& propList) {
    GeneratorState& s = *m_state;
    if (!s.table)
        return;
    Table& table = *s.table;
    if (const RVNGProperty* column = propList["librevenge:column"])
        table.setColumn(column->getInt());
    if (const RVNGProperty* row = propList["librevenge:row"])
        table.setRow(row->getInt());
    s.openTag("text ");
    s.page += "x=\"";
    appendNumber(s.page, 72 * table.cellX(table.column()));
    s.page += "\" y=\"";
    appendNumber(s.page, 72 * table.cellY(table.row()));
    s.page += "\">\n";
    const RVNGProperty* spanned = propList["table:number-columns-spanned"];
    table.advanceColumn(spanned ? spanned->getInt() : 1);
}

void RVNGSVGDrawingGenerator::closeTableCell() {
    if (!m_state->table)
        return;
    m_state->closeTag("text");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::endTableObject() {
    m_state->table.reset();
}

// Fields, lists, links and paragraph structure carry nothing SVG text can show;
// the text itself still arrives through insertText and friends.
void RVNGSVGDrawingGenerator::insertCoveredTableCell(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::insertField(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openOrderedListLevel(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openUnorderedListLevel(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeOrderedListLevel() {}
void RVNGSVGDrawingGenerator::closeUnorderedListLevel() {}
void RVNGSVGDrawingGenerator::openListElement(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeListElement() {}
void RVNGSVGDrawingGenerator::defineParagraphStyle(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openParagraph(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeParagraph() {}
void RVNGSVGDrawingGenerator::openLink(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeLink() {}

} // namespace DrawingSVG
