// State shared by the operations of the SVG page writer. Private to svg/.
#pragma once

#include "svg/DrawingSVGTable.h"
#include "svg/RVNGSVGDrawingGenerator.h"
#include "svg/TextLines.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace DrawingSVG {

struct GeneratorState {
    GeneratorState(librevenge::RVNGStringVector& out, const librevenge::RVNGString& ns,
                   FileURLProvider provider, NoteHandler noteHandler)
        : nmspace(ns.cstr()), prefix(nmspace.empty() ? std::string() : nmspace + ":"), output(out),
          fileURL(std::move(provider)), notes(std::move(noteHandler)) {}

    std::map<int, librevenge::RVNGPropertyList> spanStyles;
    librevenge::RVNGPropertyListVector gradientStops;
    librevenge::RVNGPropertyList style;
    // Whether setStyle wrote the bitmap pattern that the current style's fill refers to; when it could not,
    // the fill falls back to a colour rather than point at another shape's pattern or at nothing.
    bool patternWritten = false;
    // The same for the shadow filter: a shadow without an opacity has no filter, and the shape then
    // draws without one rather than with another shape's.
    bool shadowWritten = false;
    int gradientIndex = 1;
    int shadowIndex = 1;
    int patternIndex = 1;
    int textPathIndex = 1;
    // Whether the open text object is set along a curve, inside a textPath element.
    bool inTextPath = false;
    int startMarkerIndex = 1;
    int endMarkerIndex = 1;
    int clipIndex = 1;
    int groupIndex = 1000;
    int layerIndex = 1000;
    std::string nmspace;
    std::string prefix;
    std::string page;
    librevenge::RVNGStringVector& output;
    std::string masterName;
    std::map<std::string, std::string> masterPages;
    std::shared_ptr<Table> table;
    // The open text object's lines, while one is open.
    TextLines textLines;
    FileURLProvider fileURL;
    NoteHandler notes;

    // "<" + prefix + name, the start of every element the writer builds.
    void openTag(const char* name) {
        page += '<';
        page += prefix;
        page += name;
    }
    // Hands a note to whoever listens; the page itself never says anything.
    void note(const std::string& text) const {
        if (notes)
            notes(text);
    }
    // "</" + prefix + name + ">".
    void closeTag(const char* name) {
        page += "</";
        page += prefix;
        page += name;
        page += '>';
    }
};

// The property's string form, or nullptr when absent.
inline const librevenge::RVNGProperty* find(const librevenge::RVNGPropertyList& list, const char* key) {
    return list[key];
}

// True when the property is present and its string form is exactly word.
inline bool is(const librevenge::RVNGPropertyList& list, const char* key, const char* word) {
    const librevenge::RVNGProperty* p = list[key];
    return p && p->getStr() == word;
}

// Brings an angle in degrees into [-180, 180] as repeated steps of 360 would.
// fmod is exact, so this gives the stepped result for every angle while staying
// quick for huge ones; an angle that is not finite cannot be reduced and counts as 0.
inline double normaliseDegrees(double r) {
    if (!std::isfinite(r))
        return 0.0;
    r = std::fmod(r, 360.0);
    while (r > 180)
        r -= 360;
    while (r < -180)
        r += 360;
    return r;
}

} // namespace DrawingSVG
