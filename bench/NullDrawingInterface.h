// A drawing interface that does nothing: what libcdr's parse costs on its own.
#pragma once

#include <librevenge/librevenge.h>

namespace pictavo::bench {

// Accepts the callbacks of a drawing parser and drops them, so that timing a parse into this
// object leaves out the cost of producing output. It keeps no state, so calls may come in whatever
// order the parser makes them and nothing carries over from one parse to the next. The parser
// still builds the property lists and strings it passes, and that work stays in the measured time.
class NullDrawingInterface : public librevenge::RVNGDrawingInterface {
    using PL = librevenge::RVNGPropertyList;

  public:
    // The base declares its callbacks pure virtual, so even an ignored one needs a body here
    // before the class can be instantiated.
    void startDocument(const PL&) override {}
    void endDocument() override {}
    void setDocumentMetaData(const PL&) override {}
    void defineEmbeddedFont(const PL&) override {}
    void startPage(const PL&) override {}
    void endPage() override {}
    void startMasterPage(const PL&) override {}
    void endMasterPage() override {}
    void setStyle(const PL&) override {}
    void startLayer(const PL&) override {}
    void endLayer() override {}
    void startEmbeddedGraphics(const PL&) override {}
    void endEmbeddedGraphics() override {}
    // Opening and closing calls aren't paired up, so unbalanced nesting passes unnoticed.
    void openGroup(const PL&) override {}
    void closeGroup() override {}
    void drawRectangle(const PL&) override {}
    void drawEllipse(const PL&) override {}
    void drawPolygon(const PL&) override {}
    void drawPolyline(const PL&) override {}
    void drawPath(const PL&) override {}
    void drawGraphicObject(const PL&) override {}
    void drawConnector(const PL&) override {}
    void startTextObject(const PL&) override {}
    void endTextObject() override {}
    void startTableObject(const PL&) override {}
    void openTableRow(const PL&) override {}
    void closeTableRow() override {}
    void openTableCell(const PL&) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const PL&) override {}
    void endTableObject() override {}
    void insertTab() override {}
    void insertSpace() override {}
    // The string is complete when it arrives, so the parser's text handling counts towards the
    // parse.
    void insertText(const librevenge::RVNGString&) override {}
    void insertLineBreak() override {}
    void insertField(const PL&) override {}
    void openOrderedListLevel(const PL&) override {}
    void openUnorderedListLevel(const PL&) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const PL&) override {}
    void closeListElement() override {}
    void defineParagraphStyle(const PL&) override {}
    void openParagraph(const PL&) override {}
    void closeParagraph() override {}
    void defineCharacterStyle(const PL&) override {}
    void openSpan(const PL&) override {}
    void closeSpan() override {}
    void openLink(const PL&) override {}
    void closeLink() override {}
};

} // namespace pictavo::bench
