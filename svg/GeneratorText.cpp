/*
 * Turns text and table callbacks into SVG text markup appended to the page buffer. While an
 * ordinary text object is open, its runs, text, blanks and breaks go both to the page and to
 * textLines, and endTextObject decides which of the two stays. Text along a curve and text in
 * table cells has no frame of its own here and relies on the page copy. Character styles must be
 * defined before the runs that name them, and cells take their position from the Table that exists
 * between startTableObject and endTableObject.
 */
#include "fonts/FaceName.h"
#include "svg/GeneratorState.h"
#include "svg/SVGFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace DrawingSVG {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

void RVNGSVGDrawingGenerator::startTextObject(const RVNGPropertyList& propList) {
    // A curve takes over the whole object: its opening tags are already written when this returns
    // true, and textLines is not begun for it.
    if (startTextAlongPath(propList))
        return;
    GeneratorState& s = *m_state;
    // Taken before the opening tag, so that cutting the page back to this offset removes the whole
    // element, tag included.
    const std::size_t textStart = s.page.size();
    s.openTag("text ");
    const RVNGProperty* xProp = propList["svg:x"];
    const RVNGProperty* yProp = propList["svg:y"];
    double x = 0;
    double y = 0;
    // The position counts only as a pair: with just one of the two present, both stay 0.
    if (xProp && yProp) {
        x = toInches(*xProp);
        y = toInches(*yProp);
    }
    const RVNGProperty* widthProp = propList["svg:width"];
    const RVNGProperty* heightProp = propList["svg:height"];
    const double w = widthProp ? toInches(*widthProp) : 0;
    // Taken before the left padding moves x, so a rotation turns about the centre of the frame and
    // not of the padded text.
    const double midX = widthProp ? x + w / 2 : x;
    const double h = heightProp ? toInches(*heightProp) : 0;
    const double midY = y + h / 2;

    TextFrame frame;
    frame.height = h;
    // SVG places text by its baseline; without an alignment the text sits on
    // the frame's bottom edge.
    double baseline = y + h;
    if (const RVNGProperty* align = propList["draw:textarea-vertical-align"]) {
        const librevenge::RVNGString alignment = align->getStr();
        // Any word other than "middle" starts from the top edge, and "bottom" then adds the
        // height. With y 2 and height 1, "middle" gives 2.5, "top" gives 2, and "bottom" with a
        // bottom padding of 0.1 gives 2.9.
        baseline = alignment == "middle" ? midY : y;
        frame.vertical = alignment == "middle" ? TextFrame::Vertical::Middle : TextFrame::Vertical::Top;
        if (alignment == "bottom") {
            frame.vertical = TextFrame::Vertical::Bottom;
            baseline += h;
            if (const RVNGProperty* padding = propList["fo:padding-bottom"])
                baseline -= padding->getDouble();
        }
    }
    // Paddings are taken as they come, like the left one always was.
    frame.right = x + w;
    // The right edge must be settled before the left padding is added to x below. With x 1, width
    // 4 and 0.2 on both sides, the edges are 1.2 and 4.8; in the other order the right one would
    // become 5.
    if (const RVNGProperty* padding = propList["fo:padding-right"])
        frame.right -= padding->getDouble();
    if (const RVNGProperty* padding = propList["fo:padding-left"])
        x += padding->getDouble();
    frame.left = x;
    frame.baseline = baseline;

    // The attributes are formatted once into the page and copied back out, so textLines receives
    // the very same position text that the page holds.
    const std::size_t placementStart = s.page.size();
    s.page += "x=\"";
    appendNumber(s.page, 72 * x);
    s.page += "\" y=\"";
    appendNumber(s.page, 72 * baseline);
    s.page += '"';
    std::string placement = s.page.substr(placementStart);
    if (const RVNGProperty* rotate = propList["librevenge:rotate"]) {
        const double angle = rotate->getDouble();
        // Zero and NaN fail both comparisons and write no transform. Other angles are reduced
        // first, so -270 is written as 90.
        if (angle < 0 || angle > 0) {
            const std::size_t rotationStart = s.page.size();
            s.page += " transform=\"rotate(";
            appendNumber(s.page, normaliseDegrees(angle));
            s.page += ", ";
            appendNumber(s.page, 72 * midX);
            s.page += ", ";
            appendNumber(s.page, 72 * midY);
            s.page += ")\"";
            // Copied before the trailing blank is added, so the placement ends with the closing
            // quote.
            placement.append(s.page, rotationStart);
            s.page += ' ';
        }
    }
    s.page += ">\n";
    s.textLines.begin(frame, std::move(placement), s.prefix, textStart);
}

void RVNGSVGDrawingGenerator::endTextObject() {
    // The inner textPath element has to close before the text element around it; for ordinary text
    // this call writes nothing.
    endTextAlongPath();
    GeneratorState& s = *m_state;
    TextLines& lines = s.textLines;
    // A text of one line at the frame's left stays as it was copied.
    if (lines.active() && lines.needsLines() && lines.pageOffset() <= s.page.size()) {
        // The condition has checked that the offset lies within the page, so this can only shorten
        // it; a larger offset would pad the page with null characters. The early return skips the
        // closing tag below, as the element it belonged to has just been cut away.
        s.page.resize(lines.pageOffset());
        lines.write(s.page);
        lines.clear();
        return;
    }
    lines.clear();
    s.closeTag("text");
    s.page += '\n';
}

void RVNGSVGDrawingGenerator::defineCharacterStyle(const RVNGPropertyList& propList) {
    // A later definition with the same id replaces the earlier one, and a list without an id is
    // ignored, since no run could refer to it.
    if (const RVNGProperty* id = propList["librevenge:span-id"])
        m_state->spanStyles[id->getInt()] = propList;
}

namespace {

// Attributes a run copies as text, in the order they are written.
struct TextAttribute {
    const char* property;
    // openSpan also compares this name to find the family, slant and weight rows, so renaming one
    // of those turns off its special handling.
    const char* attribute;
    bool number; // formatNumber of the double value instead of the escaped text
};

// The font-weight row is also the place where font-stretch is written, so without that row the
// stretch taken from the face name would be lost.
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
        // An id that was never defined is no error: the run then keeps its own properties.
        const auto it = s.spanStyles.find(id->getInt());
        if (it != s.spanStyles.end())
            style = &it->second;
    }
    // The face's name carries its style ("Poppins SemiBold"): the family alone is written, its style
    // words become the weight, width and slant they name, in place of the run's own.
    std::optional<pictavo::fonts::FaceName> face;
    // Without a font name, face stays empty and the rows below are copied from the style
    // unchanged.
    if (const RVNGProperty* name = (*style)["style:font-name"]) {
        const librevenge::RVNGString text = name->getStr();
        face = pictavo::fonts::FaceName::parse(std::string_view(text.cstr(), text.size()));
    }
    // Stays empty when the face name gives no weight (0), which lets the style's own
    // fo:font-weight through.
    std::string weight;
    if (face && face->weight != 0)
        weight = std::to_string(face->weight);
    const std::size_t tagStart = s.page.size();
    s.openTag("tspan ");
    const auto write = [&](const char* attribute, std::string_view value) {
        s.page += attribute;
        s.page += "=\"";
        appendEscaped(s.page, value);
        s.page += "\" ";
    };
    for (const TextAttribute& a : kSpanAttributes) {
        const std::string_view attribute = a.attribute;
        if (face && attribute == "font-family") {
            // A name of blanks and control characters alone names no family.
            if (!face->family.empty())
                write(a.attribute, face->family);
            // Skips the row even when the family is empty, so the raw face name never reaches the
            // page.
            continue;
        }
        if (face && attribute == "font-style" && !face->slant.empty()) {
            write(a.attribute, face->slant);
            continue;
        }
        // A face weight of 600 with a stretch writes font-weight="600" followed by font-stretch,
        // and the style's own weight is passed over. The continue keeps the stretch from being
        // written a second time at the end of the loop.
        if (attribute == "font-weight" && !weight.empty()) {
            write(a.attribute, weight);
            if (!face->stretch.empty())
                write("font-stretch", face->stretch);
            continue;
        }
        const RVNGProperty* p = (*style)[a.property];
        if (p) {
            s.page += a.attribute;
            s.page += "=\"";
            // Font sizes arrive in points already; they are written unconverted.
            if (a.number)
                appendNumber(s.page, p->getDouble());
            else
                appendEscaped(s.page, p->getStr().cstr());
            s.page += "\" ";
        }
        // Reached when the face name has a stretch but no weight. It stands outside the property
        // test, so the stretch is written even if the style has no fo:font-weight.
        if (attribute == "font-weight" && face && !face->stretch.empty())
            write("font-stretch", face->stretch);
    }
    s.page += '>';
    if (s.textLines.active()) {
        const RVNGProperty* size = (*style)["fo:font-size"];
        // The run receives the complete opening tag without the newline that follows it in the
        // page. The view points into the page buffer, so nothing may be appended there until the
        // call returns. A missing size is passed as 0.
        s.textLines.openRun(std::string_view(s.page).substr(tagStart), size ? size->getDouble() : 0);
    }
    s.page += '\n';
}

void RVNGSVGDrawingGenerator::closeSpan() {
    if (m_state->textLines.active())
        m_state->textLines.closeRun();
    m_state->closeTag("tspan");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::insertText(const librevenge::RVNGString& text) {
    std::string& page = m_state->page;
    // Marks where the escaped text begins, so that textLines gets it in its escaped form and must
    // not escape it again.
    const std::size_t from = page.size();
    appendEscaped(page, std::string_view(text.cstr(), text.size()));
    if (m_state->textLines.active())
        m_state->textLines.appendText(std::string_view(page).substr(from));
}

void RVNGSVGDrawingGenerator::insertTab() {
    m_state->page += '\t';
    // The page keeps the tab character, while the collected line gets the same blank as for a
    // space.
    if (m_state->textLines.active())
        m_state->textLines.appendBlank();
}
void RVNGSVGDrawingGenerator::insertSpace() {
    m_state->page += ' ';
    if (m_state->textLines.active())
        m_state->textLines.appendBlank();
}
void RVNGSVGDrawingGenerator::insertLineBreak() {
    // SVG does not show a newline as a break by default, so in the page this is mere white space;
    // the real break is the one recorded in textLines.
    m_state->page += '\n';
    if (m_state->textLines.active())
        m_state->textLines.lineBreak();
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
    // Column and row numbers sent with the cell override the table's current ones, and have to be
    // set before the position is read below.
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
    // Moves on only after the position is written, so the span affects later cells alone: one
    // spanning 3 columns passes 3, one without the property passes 1.
    const RVNGProperty* spanned = propList["table:number-columns-spanned"];
    table.advanceColumn(spanned ? spanned->getInt() : 1);
}

void RVNGSVGDrawingGenerator::closeTableCell() {
    // A cell has to be closed before endTableObject, because once the table is gone no closing tag
    // is written.
    if (!m_state->table)
        return;
    m_state->closeTag("text");
    m_state->page += '\n';
}

void RVNGSVGDrawingGenerator::endTableObject() {
    // Dropping the table is what lets the next startTableObject create a new one.
    m_state->table.reset();
}

// Fields, lists, links and the rest of paragraph structure carry nothing SVG
// text can show; the text itself still arrives through insertText and friends.
void RVNGSVGDrawingGenerator::insertCoveredTableCell(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::insertField(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openOrderedListLevel(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openUnorderedListLevel(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeOrderedListLevel() {}
void RVNGSVGDrawingGenerator::closeUnorderedListLevel() {}
void RVNGSVGDrawingGenerator::openListElement(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeListElement() {}
void RVNGSVGDrawingGenerator::defineParagraphStyle(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::openParagraph(const RVNGPropertyList& propList) {
    // A paragraph writes nothing of its own; its alignment anchors the lines that start in it.
    if (!m_state->textLines.active())
        return;
    // A paragraph without an alignment sets Start explicitly, so it does not inherit the anchor of
    // the paragraph before it.
    const RVNGProperty* align = propList["fo:text-align"];
    m_state->textLines.setAnchor(align ? lineAnchorOf(align->getStr().cstr()) : LineAnchor::Start);
}
void RVNGSVGDrawingGenerator::closeParagraph() {}
void RVNGSVGDrawingGenerator::openLink(const RVNGPropertyList&) {}
void RVNGSVGDrawingGenerator::closeLink() {}

} // namespace DrawingSVG
