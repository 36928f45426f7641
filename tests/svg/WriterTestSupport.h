// Shared helpers for driving the SVG page writer in tests.
#pragma once

#include "svg/RVNGSVGDrawingGenerator.h"
#include "tests/support/FitToContentScript.h"

#include <librevenge/librevenge.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace svgtest {

// One property value of any kind the writer reads.
struct Value {
    enum Kind { Text, Int, Bool, Number, Children };
    Value(const char* s) : kind(Text), text(s) {}
    Value(std::string s) : kind(Text), text(std::move(s)) {}
    Value(int i) : kind(Int), integer(i) {}
    Value(bool b) : kind(Bool), boolean(b) {}
    Value(librevenge::RVNGPropertyListVector v) : kind(Children), children(std::move(v)) {}
    Value(double v, librevenge::RVNGUnit u) : kind(Number), number(v), unit(u) {}

    Kind kind;
    std::string text;
    int integer = 0;
    bool boolean = false;
    double number = 0;
    librevenge::RVNGUnit unit = librevenge::RVNG_INCH;
    librevenge::RVNGPropertyListVector children;
};

inline Value in(double v) {
    return {v, librevenge::RVNG_INCH};
}
inline Value pt(double v) {
    return {v, librevenge::RVNG_POINT};
}
inline Value twip(double v) {
    return {v, librevenge::RVNG_TWIP};
}
inline Value pct(double v) {
    return {v, librevenge::RVNG_PERCENT};
}
inline Value gen(double v) {
    return {v, librevenge::RVNG_GENERIC};
}

using Entries = std::initializer_list<std::pair<const char*, Value>>;

inline librevenge::RVNGPropertyList props(Entries entries) {
    librevenge::RVNGPropertyList list;
    for (const auto& [key, v] : entries) {
        switch (v.kind) {
        case Value::Text:
            list.insert(key, librevenge::RVNGString(v.text.c_str()));
            break;
        case Value::Int:
            list.insert(key, v.integer);
            break;
        case Value::Bool:
            list.insert(key, v.boolean);
            break;
        case Value::Number:
            list.insert(key, v.number, v.unit);
            break;
        case Value::Children:
            list.insert(key, v.children);
            break;
        }
    }
    return list;
}

// A text object's frame (1, 1, 2, 1) inches, with extra properties.
inline librevenge::RVNGPropertyList frame(Entries extra) {
    librevenge::RVNGPropertyList p = props(extra);
    p.insert("svg:x", 1.0);
    p.insert("svg:y", 1.0);
    p.insert("svg:width", 2.0);
    p.insert("svg:height", 1.0);
    return p;
}

inline librevenge::RVNGPropertyListVector
children(std::initializer_list<librevenge::RVNGPropertyList> lists) {
    librevenge::RVNGPropertyListVector vector;
    for (const auto& l : lists)
        vector.append(l);
    return vector;
}

// The fit-to-content script that ends every page.
inline const std::string& kScript = testsupport::kFitToContentScript;

// What endPage appends after the page's content, without and with the namespace "svg".
inline const std::string kPageEnd = "</svg:g>\n</svg>\n" + kScript;
inline const std::string kPrefixedPageEnd = "</svg:g>\n</svg:svg>\n" + kScript;

// A writer over its own page list, with an image store that hands out
// numbered URLs (or fails, when told to), keeping the notes it is told.
struct Writer {
    explicit Writer(const char* nmspace = "")
        : generator(
              pages, librevenge::RVNGString(nmspace),
              [this](const librevenge::RVNGProperty& p) {
                  urlRequests.push_back(p.getStr().cstr());
                  if (failImages)
                      return std::optional<std::string>();
                  return std::optional<std::string>(urlBase + std::to_string(urlRequests.size()) + ".bmp");
              },
              [this](const std::string& note) { notes.push_back(note); }) {}

    // Ends the page and returns its whole text.
    std::string finish() {
        generator.endPage();
        return pages.size() ? pages[pages.size() - 1].cstr() : "";
    }

    // Ends the page and returns what it held before its closing tags. The
    // writer does not check call order, so definitions written before a page
    // starts come out here too.
    std::string contentBeforePageEnd() {
        const std::string page = finish();
        return page.substr(0, page.find("</svg:g>\n"));
    }

    librevenge::RVNGStringVector pages;
    std::vector<std::string> urlRequests;
    std::vector<std::string> notes; // what the writer said it left out
    bool failImages = false;
    std::string urlBase = "file:///tmp/img";
    DrawingSVG::RVNGSVGDrawingGenerator generator;
};

} // namespace svgtest
