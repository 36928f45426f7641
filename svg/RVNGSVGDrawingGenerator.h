// The SVG page writer: a librevenge drawing interface that writes one SVG
// text per drawing page into the caller's string vector.
#pragma once

#include <librevenge/librevenge.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace DrawingSVG {

// Answers the file URL text of a saved copy of a binary-data property, or
// nothing (other property kinds, or the copy could not be written).
using FileURLProvider = std::function<std::optional<std::string>(const librevenge::RVNGProperty&)>;

// Told, one line each, what the writer left out of the drawing and why (a coordinate it could not trust).
using NoteHandler = std::function<void(const std::string& note)>;

// Only declared here, which keeps the working state out of the public header. Code that touches
// its members has to include GeneratorState.h.
struct GeneratorState;

// Kept in our own namespace: librevenge ships a class of the same name.
class RVNGSVGDrawingGenerator : public librevenge::RVNGDrawingInterface {
  public:
    // The generator keeps a reference to output, so the vector must outlive it. A namespace of
    // "svg" makes element names start with "svg:", while an empty one leaves them bare. Without a
    // note handler, notes are dropped silently.
    RVNGSVGDrawingGenerator(librevenge::RVNGStringVector& output, const librevenge::RVNGString& nmspace,
                            FileURLProvider fileURL = {}, NoteHandler notes = {});
    // Defined in the source file, because destroying the unique_ptr needs the complete
    // GeneratorState.
    ~RVNGSVGDrawingGenerator() override;

    // Each generator is the sole owner of its page buffer and id counters. Declaring these also
    // means there is no implicit move, so m_state cannot be emptied that way.
    RVNGSVGDrawingGenerator(const RVNGSVGDrawingGenerator&) = delete;
    RVNGSVGDrawingGenerator& operator=(const RVNGSVGDrawingGenerator&) = delete;

    void startDocument(const librevenge::RVNGPropertyList& propList) override;
    void endDocument() override;
    void setDocumentMetaData(const librevenge::RVNGPropertyList& propList) override;
    void defineEmbeddedFont(const librevenge::RVNGPropertyList& propList) override;
    // A master page name that was recorded earlier copies that master's text into the buffer, and
    // the page's own size is then not used. An unknown name gets a fresh root element.
    void startPage(const librevenge::RVNGPropertyList& propList) override;
    // The point at which a page reaches the output vector; the buffer is then emptied for the next
    // one.
    void endPage() override;
    // Does nothing when the name is missing or another master is still being recorded.
    void startMasterPage(const librevenge::RVNGPropertyList& propList) override;
    // Stores the buffer with its root element and root group still open; endPage closes them for
    // each page that starts from the copy. The buffer is emptied even if no master was being
    // recorded.
    void endMasterPage() override;
    // Replaces the previous style as a whole, without merging. It writes definitions into the page
    // straight away, so it has to come before the shapes that use it.
    void setStyle(const librevenge::RVNGPropertyList& propList) override;
    // The id is "Layer" followed by the layer name, else the given id, else a running number that
    // starts at 1000.
    void startLayer(const librevenge::RVNGPropertyList& propList) override;
    void endLayer() override;
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList& propList) override;
    void endEmbeddedGraphics() override;
    void openGroup(const librevenge::RVNGPropertyList& propList) override;
    void closeGroup() override;

    void drawRectangle(const librevenge::RVNGPropertyList& propList) override;
    void drawEllipse(const librevenge::RVNGPropertyList& propList) override;
    void drawPolygon(const librevenge::RVNGPropertyList& propList) override;
    void drawPolyline(const librevenge::RVNGPropertyList& propList) override;
    void drawPath(const librevenge::RVNGPropertyList& propList) override;
    void drawGraphicObject(const librevenge::RVNGPropertyList& propList) override;
    void drawConnector(const librevenge::RVNGPropertyList& propList) override;

    void startTextObject(const librevenge::RVNGPropertyList& propList) override;
    void endTextObject() override;
    void startTableObject(const librevenge::RVNGPropertyList& propList) override;
    void openTableRow(const librevenge::RVNGPropertyList& propList) override;
    void closeTableRow() override;
    void openTableCell(const librevenge::RVNGPropertyList& propList) override;
    void closeTableCell() override;
    void insertCoveredTableCell(const librevenge::RVNGPropertyList& propList) override;
    void endTableObject() override;
    void insertTab() override;
    void insertSpace() override;
    void insertText(const librevenge::RVNGString& text) override;
    void insertLineBreak() override;
    void insertField(const librevenge::RVNGPropertyList& propList) override;
    void openOrderedListLevel(const librevenge::RVNGPropertyList& propList) override;
    void openUnorderedListLevel(const librevenge::RVNGPropertyList& propList) override;
    void closeOrderedListLevel() override;
    void closeUnorderedListLevel() override;
    void openListElement(const librevenge::RVNGPropertyList& propList) override;
    void closeListElement() override;
    void defineParagraphStyle(const librevenge::RVNGPropertyList& propList) override;
    void openParagraph(const librevenge::RVNGPropertyList& propList) override;
    void closeParagraph() override;
    void defineCharacterStyle(const librevenge::RVNGPropertyList& propList) override;
    void openSpan(const librevenge::RVNGPropertyList& propList) override;
    void closeSpan() override;
    void openLink(const librevenge::RVNGPropertyList& propList) override;
    void closeLink() override;

  private:
    void writePolyShape(const librevenge::RVNGPropertyListVector& points, bool closed);
    void writeStyleAttribute();
    void writeShadowFilter();
    void writeMarkers();
    void writeFillDefinitions();
    void writeRadialGradient(double angle);
    void writeLinearGradient(double angle);
    void writePattern();
    // The attributes a group or layer takes from its properties: a clip path ("svg:clip-path", an outline
    // in the form of "svg:d", written as a clipPath definition before the group) and an opacity
    // ("draw:opacity"). Returns the attribute text for the group's start tag.
    std::string writeGroupEffects(const librevenge::RVNGPropertyList& propList);
    bool startTextAlongPath(const librevenge::RVNGPropertyList& propList);
    void endTextAlongPath();

    // Created in the constructor and dereferenced without a null check throughout the methods.
    std::unique_ptr<GeneratorState> m_state;
};

} // namespace DrawingSVG
