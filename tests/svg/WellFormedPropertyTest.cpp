// Whatever text a drawing carries, the page the writer makes must stay a
// well-formed, namespace-correct part of the XHTML document the viewer loads.
#include "tests/svg/WriterTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace svgtest;

namespace {

// The byte soup a damaged or hostile drawing could hand us.
class Garbage {
  public:
    // The same seed replays the same pages with a given standard library. The distributions used
    // below may turn the same engine output into other values elsewhere.
    explicit Garbage(unsigned seed) : m_rng(seed) {}

    // Joins up to eight random parts, so the result may be empty. Parts are glued without regard
    // to their neighbours, so a cut-off UTF-8 sequence can be followed by a quote, a letter or
    // another stray byte.
    std::string text() {
        static const char* const pieces[] = {
            "\"",
            "'",
            "&",
            "<",
            ">",
            "&amp;",
            "]]>",
            "<!--",
            "-->",
            "<![CDATA[",
            "</svg>",
            "</svg:g>",
            "\xC3\xA9",         // é
            "\xE2\x82\xAC",     // euro sign
            "\xF0\x9F\x98\x80", // emoji
            "\xC3",             // lead byte cut off
            "\xE2\x82",         // three-byte sequence cut off
            "\xF0\x9F\x98",     // four-byte sequence cut off
            "\x80",
            "\xBF",
            "\xFE",
            "\xFF",
            "\xC0\xAF",
            "\xED\xA0\x80",
            "\xEF\xBF\xBE",
            "\xF4\x90\x80\x80",
            "\x01",
            "\x08",
            "\x0B",
            "\x0C",
            "\x1F",
            "\x7F",
            "\t",
            "\n",
            "\r",
            " ",
            "%",
            ";",
            ":",
            "#FF0000",
            "url(#x)",
            "50%",
            "xmlns:a",
            "=",
        };
        std::string out;
        const int parts = pick(0, 8);
        for (int i = 0; i < parts; ++i) {
            switch (pick(0, 3)) {
            case 0:
                out += pieces[pick(0, std::size(pieces) - 1)];
                break;
            case 1:
                out += static_cast<char>(pick(1, 255));
                break; // RVNGString stops at NUL
            case 2:
                out += static_cast<char>(pick('a', 'z'));
                break;
            default:
                // Favours the first twelve pieces, the ones with quotes, ampersands and markup
                // delimiters, which case 0 reaches only as part of the whole table. New pieces
                // belong after them, or this range must change too.
                out += pieces[pick(0, 11)];
                break;
            }
        }
        return out;
    }

    // text() never produces a zero byte, so going through c_str() loses nothing of what was drawn.
    librevenge::RVNGString string() { return librevenge::RVNGString(text().c_str()); }

    // Sometimes one of the words the writer looks for, else garbage.
    librevenge::RVNGString word(std::initializer_list<const char*> words) {
        // One draw in four gives garbage; the other three pick a listed word. The list must not be
        // empty, since the upper bound would then fall below zero, which the distribution does not
        // allow.
        if (pick(0, 3) == 0)
            return string();
        return librevenge::RVNGString(words.begin()[pick(0, words.size() - 1)]);
    }

    // One draw in five takes a special value, such as an infinity, NaN or a huge magnitude. The
    // rest lie between -1000 and 1000, negative ones included, even for keys that name a width or
    // a radius.
    double number() {
        static const double specials[] = {0.0,
                                          -0.0,
                                          1e300,
                                          -1e300,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          1e-300,
                                          0.00004};
        if (pick(0, 4) == 0)
            return specials[pick(0, std::size(specials) - 1)];
        return std::uniform_real_distribution<double>(-1000, 1000)(m_rng);
    }

    librevenge::RVNGUnit unit() {
        static const librevenge::RVNGUnit units[] = {librevenge::RVNG_INCH, librevenge::RVNG_POINT,
                                                     librevenge::RVNG_TWIP, librevenge::RVNG_PERCENT,
                                                     librevenge::RVNG_GENERIC};
        // The bound is written out for the five units above, so a unit added to the table is drawn
        // only once this number grows.
        return units[pick(0, 4)];
    }

    // A property that is sometimes absent, sometimes text, sometimes a number.
    void maybe(librevenge::RVNGPropertyList& list, const char* key) {
        // Of the four outcomes, one leaves the key out, one inserts a number with a random unit,
        // and two insert garbage text.
        switch (pick(0, 3)) {
        case 0:
            break;
        case 1:
            list.insert(key, number(), unit());
            break;
        default:
            list.insert(key, string());
            break;
        }
    }

    void maybeNumber(librevenge::RVNGPropertyList& list, const char* key) {
        // Inserts in two cases out of three, since only a draw of 0 skips the key. Unlike maybe(),
        // it never puts text under the key.
        if (pick(0, 2))
            list.insert(key, number(), unit());
    }

    // Both ends are included, so an index into a table of n entries needs n - 1 as its upper
    // bound. The low end must not exceed the high one.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool coin() { return pick(0, 1) == 1; }

  private:
    // Every choice advances this one engine. Adding, removing or reordering a draw therefore
    // changes everything generated after it, and a failing iteration no longer shows the same
    // page.
    std::mt19937 m_rng;
};

// Builds a style whose keyword properties are always present but hold garbage a quarter of the
// time, while the others come and go. Contradictory mixtures, such as a gradient fill without any
// stops, are intended input.
librevenge::RVNGPropertyList randomStyle(Garbage& g) {
    librevenge::RVNGPropertyList style;
    style.insert("draw:stroke", g.word({"solid", "dash", "none"}));
    style.insert("draw:fill", g.word({"solid", "gradient", "bitmap", "none"}));
    style.insert("draw:style", g.word({"linear", "axial", "radial", "rectangular", "square", "ellipsoid"}));
    style.insert("draw:shadow", g.word({"visible", "hidden"}));
    // These keys go through maybe(), so each may hold arbitrary text, including those that would
    // normally carry a number, such as an angle or an opacity.
    for (const char* key : {"svg:stroke-color",
                            "svg:stroke-linecap",
                            "svg:stroke-linejoin",
                            "svg:fill-rule",
                            "draw:fill-color",
                            "draw:start-color",
                            "draw:end-color",
                            "svg:cx",
                            "svg:cy",
                            "draw:cx",
                            "draw:cy",
                            "svg:r",
                            "draw:shadow-color",
                            "draw:marker-start-path",
                            "draw:marker-end-path",
                            "draw:angle",
                            "draw:border",
                            "draw:opacity",
                            "svg:stroke-opacity",
                            "librevenge:start-opacity",
                            "librevenge:end-opacity"})
        g.maybe(style, key);
    for (const char* key : {"svg:stroke-width", "draw:shadow-opacity", "draw:shadow-offset-x",
                            "draw:shadow-offset-y", "draw:dots1-length", "draw:dots2-length", "draw:distance",
                            "svg:x", "svg:y", "svg:width", "svg:height"})
        g.maybeNumber(style, key);
    // Dash counts stay small: each one writes a pair of numbers.
    if (g.coin())
        style.insert("draw:dots1", g.pick(-2, 3));
    // Drawn separately from the first count, so either can be present alone. The range also covers
    // zero and negative counts.
    if (g.coin())
        style.insert("draw:dots2", g.pick(-2, 3));
    if (g.coin()) {
        // The image bytes are fixed; what varies is the mime type stored beside them, which is
        // arbitrary text.
        const unsigned char bytes[] = {'G', 'I', 'F'};
        style.insert("draw:fill-image", librevenge::RVNGBinaryData(bytes, sizeof bytes));
        style.insert("librevenge:mime-type", g.string());
    }
    if (g.coin()) {
        librevenge::RVNGPropertyListVector stops;
        // The draw happens once, in the initialiser. It can be 0, in which case an empty stop list
        // is still inserted below.
        for (int i = g.pick(0, 4); i > 0; --i) {
            librevenge::RVNGPropertyList stop;
            if (g.coin())
                stop.insert("svg:offset", g.string());
            else
                stop.insert("svg:offset", g.number(), librevenge::RVNG_PERCENT);
            g.maybe(stop, "svg:stop-color");
            g.maybeNumber(stop, "svg:stop-opacity");
            stops.append(stop);
        }
        // The stops go under one of the two keys, never both, and regardless of what draw:style
        // says.
        style.insert(g.coin() ? "svg:linearGradient" : "svg:radialGradient", stops);
    }
    return style;
}

// Makes zero to six points. With path set, each also gets an action, but its coordinates are still
// drawn independently, so a "C" may arrive without its control points and an "A" without its
// radii.
librevenge::RVNGPropertyListVector randomPoints(Garbage& g, bool path) {
    librevenge::RVNGPropertyListVector points;
    for (int i = g.pick(0, 6); i > 0; --i) {
        librevenge::RVNGPropertyList p;
        if (path)
            p.insert("librevenge:path-action", g.word({"M", "L", "T", "H", "V", "Q", "S", "C", "A", "Z"}));
        for (const char* key : {"svg:x", "svg:y", "svg:x1", "svg:y1", "svg:x2", "svg:y2", "svg:rx", "svg:ry"})
            g.maybeNumber(p, key);
        g.maybe(p, "librevenge:rotate");
        g.maybe(p, "librevenge:large-arc");
        g.maybe(p, "librevenge:sweep");
        points.append(p);
    }
    return points;
}

// The optional id comes from 0 to 3, the same range drawDrandomPage uses for the character style
// it defines, so some spans name that style and others an id nobody defined.
librevenge::RVNGPropertyList randomSpan(Garbage& g) {
    librevenge::RVNGPropertyList span;
    for (const char* key :
         {"style:font-name", "fo:font-style", "fo:font-weight", "fo:font-variant", "fo:color",
          "fo:text-transform", "fo:font-size", "svg:fill-opacity", "svg:stroke-opacity"})
        g.maybe(span, key);
    if (g.coin())
        span.insert("librevenge:span-id", g.pick(0, 3));
    return span;
}

void randomText(Garbage& g, DrawingSVG::RVNGSVGDrawingGenerator& w) {
    for (int i = g.pick(0, 4); i > 0; --i) {
        // Values 3 to 5 all fall to the default, so about half the items are text and the rest are
        // tabs, spaces and line breaks.
        switch (g.pick(0, 5)) {
        case 0:
            w.insertTab();
            break;
        case 1:
            w.insertSpace();
            break;
        case 2:
            w.insertLineBreak();
            break;
        default:
            w.insertText(g.string());
            break;
        }
    }
}

// Drives one whole page, from master to tables, with garbage in every text
// that ends up in the markup.
void drawRandomPage(Garbage& g, DrawingSVG::RVNGSVGDrawingGenerator& w) {
    librevenge::RVNGPropertyList page;
    g.maybeNumber(page, "svg:width");
    g.maybeNumber(page, "svg:height");
    // The name is drawn before deciding whether a master page exists, so the page below can refer
    // to a defined master, to a missing one, or to an unrelated name.
    const librevenge::RVNGString master = g.string();
    if (g.coin()) {
        // Copies the page's size, so the master and the page agree on width and height, or lack
        // them alike.
        librevenge::RVNGPropertyList masterProps(page);
        masterProps.insert("librevenge:master-page-name", master);
        w.startMasterPage(masterProps);
        w.setStyle(randomStyle(g));
        w.drawRectangle(page);
        w.endMasterPage();
    }
    if (g.coin())
        page.insert("librevenge:master-page-name", g.coin() ? master : g.string());
    w.startPage(page);

    librevenge::RVNGPropertyList layer;
    g.maybe(layer, "draw:layer");
    g.maybe(layer, "svg:id");
    g.maybe(layer, "svg:fill-rule");
    // Layer and group share one property list, so the same garbage id is offered to both. They are
    // closed in reverse order at the end.
    w.startLayer(layer);
    w.openGroup(layer);

    // There is at least one shape per page, and each gets a fresh style first, so the style code
    // runs even when text and table come out empty.
    for (int i = g.pick(1, 6); i > 0; --i) {
        w.setStyle(randomStyle(g));
        librevenge::RVNGPropertyList shape;
        for (const char* key :
             {"svg:x", "svg:y", "svg:width", "svg:height", "svg:rx", "svg:ry", "svg:cx", "svg:cy"})
            g.maybeNumber(shape, key);
        g.maybe(shape, "librevenge:rotate");
        g.maybe(shape, "draw:mirror-horizontal");
        g.maybe(shape, "draw:mirror-vertical");
        // Values 4 and 5 both lead to the graphic object, giving it a third of the shapes and the
        // other four kinds a sixth each.
        switch (g.pick(0, 5)) {
        case 0:
            w.drawRectangle(shape);
            break;
        case 1:
            w.drawEllipse(shape);
            break;
        case 2:
            shape.insert("svg:points", randomPoints(g, false));
            g.coin() ? w.drawPolygon(shape) : w.drawPolyline(shape);
            break;
        case 3:
            shape.insert("svg:d", randomPoints(g, true));
            w.drawPath(shape);
            break;
        default: {
            const unsigned char bytes[] = {'B', 'M'};
            shape.insert("librevenge:mime-type", g.string());
            shape.insert("office:binary-data", librevenge::RVNGBinaryData(bytes, sizeof bytes));
            w.drawGraphicObject(shape);
        }
        }
    }

    librevenge::RVNGPropertyList defined = randomSpan(g);
    // Replaces any id randomSpan() may have put in, so the defined style always has one.
    defined.insert("librevenge:span-id", g.pick(0, 3));
    w.defineCharacterStyle(defined);

    librevenge::RVNGPropertyList frame;
    for (const char* key : {"svg:x", "svg:y", "svg:width", "svg:height"})
        g.maybeNumber(frame, key);
    for (const char* key :
         {"draw:textarea-vertical-align", "fo:padding-bottom", "fo:padding-left", "librevenge:rotate"})
        g.maybe(frame, key);
    // The same list serves the text object and its paragraph, so the paragraph also receives the
    // frame's geometry and garbage.
    w.startTextObject(frame);
    w.openParagraph(frame);
    for (int i = g.pick(0, 3); i > 0; --i) {
        w.openSpan(randomSpan(g));
        randomText(g, w);
        w.closeSpan();
    }
    w.closeParagraph();
    w.endTextObject();

    librevenge::RVNGPropertyList table;
    g.maybeNumber(table, "svg:x");
    g.maybeNumber(table, "svg:y");
    w.startTableObject(table);
    // Rows and cells may both number zero, which covers a table without rows and a row without
    // cells.
    for (int r = g.pick(0, 2); r > 0; --r) {
        librevenge::RVNGPropertyList row;
        g.maybeNumber(row, "style:row-height");
        w.openTableRow(row);
        for (int c = g.pick(0, 3); c > 0; --c) {
            librevenge::RVNGPropertyList cell;
            g.maybe(cell, "librevenge:column");
            w.openTableCell(cell);
            // Each cell holds exactly one span, though randomText() may leave it empty.
            w.openSpan(randomSpan(g));
            randomText(g, w);
            w.closeSpan();
            w.closeTableCell();
        }
        w.closeTableRow();
    }
    w.endTableObject();

    w.closeGroup();
    w.endLayer();
    w.endPage();
}

// Supplies the surroundings that the writer's output relies on: the svg and xlink prefixes are
// declared here, and an element without a prefix falls into the XHTML namespace unless it declares
// another default.
std::string xhtml(const std::string& page) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<body>\n" +
           page + "\n</body>\n</html>\n";
}

// The context is the vector given to xmlSetStructuredErrorFunc. Warnings are dropped, so only
// errors and fatal errors make a page fail.
void collectError(void* context, xmlErrorPtr error) {
    if (error && error->level >= XML_ERR_ERROR)
        static_cast<std::vector<std::string>*>(context)->push_back(error->message ? error->message : "?");
}

// Every element and prefixed attribute must have found its namespace.
bool namespacesResolved(xmlNodePtr node) {
    // Walks siblings in the loop and children by recursion. A null node gives true, which is what
    // ends the descent at a childless element.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // With the XHTML default in scope, an element is left without a namespace when its prefix
        // was never declared.
        if (!node->ns)
            return false;
        // An attribute without a prefix belongs to no namespace in XML, so a null ns is accepted
        // here.
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            if (a->ns && !a->ns->href)
                return false;
        if (!namespacesResolved(node->children))
            return false;
    }
    return true;
}

} // namespace

TEST(WellFormed, RandomPropertyTextNeverBreaksThePage) {
    std::vector<std::string> errors;
    // libxml2 keeps the bare pointer to this local vector and adds to it during each parse, so the
    // vector must outlive the parsing.
    xmlSetStructuredErrorFunc(&errors, collectError);
    Garbage g(20240611);
    for (int iteration = 0; iteration < 400; ++iteration) {
        librevenge::RVNGStringVector pages;
        {
            // The image store hands back anything, file URL or not.
            DrawingSVG::RVNGSVGDrawingGenerator writer(
                pages, "", [&g](const librevenge::RVNGProperty&) -> std::optional<std::string> {
                    // One request in five fails; the others return a URL ending in garbage. These
                    // draws use the page's own generator, so how often the writer asks for an
                    // image also shapes what follows.
                    if (g.pick(0, 4) == 0)
                        return std::nullopt;
                    return "file:///tmp/" + g.text();
                });
            drawRandomPage(g, writer);
        }
        // The writer is gone by now and the list remains. Exactly one entry is expected, even when
        // a master page was drawn as well.
        ASSERT_EQ(pages.size(), 1u);
        const std::string document = xhtml(pages[0].cstr());
        // Clears what earlier parses reported, so any message found below belongs to this page.
        errors.clear();
        // Without the recover option, a document that is not well-formed gives null. An undeclared
        // prefix still gives a tree, which is why the namespaces and the error list are checked
        // too.
        xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "page.xhtml",
                                      "UTF-8", XML_PARSE_NONET);
        // The outcome is kept in plain flags so the tree can be freed before the assertion, which
        // leaves the test on failure. xmlFreeDoc accepts null.
        const bool parsed = doc != nullptr;
        const bool resolved = parsed && namespacesResolved(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
        ASSERT_TRUE(parsed && resolved && errors.empty())
            << "iteration " << iteration << ": " << (errors.empty() ? "unresolved namespace" : errors.front())
            << "\n"
            << document;
    }
    xmlSetStructuredErrorFunc(nullptr, nullptr);
}

TEST(WellFormed, CheckerRejectsBrokenPages) {
    // Guards the test above against a checker that accepts everything.
    std::vector<std::string> errors;
    xmlSetStructuredErrorFunc(&errors, collectError);
    // The first three are not well-formed: a bare ampersand, a cut-off UTF-8 sequence and a
    // control character XML 1.0 forbids. The last is well-formed, but its foo prefix is
    // undeclared, so it exercises the namespace side.
    for (const std::string page : {"<svg:g id=\"a&b\"/>", "<svg:g id=\"x\xC3\"/>", "<svg:g>\x01</svg:g>",
                                   "<svg:g xlink:href=\"x\"><foo:bar/></svg:g>"}) {
        errors.clear();
        const std::string document = xhtml(page);
        xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "page.xhtml",
                                      "UTF-8", XML_PARSE_NONET);
        // Applies the same three conditions as the test above; a change to one should be matched
        // in the other.
        const bool ok = doc && namespacesResolved(xmlDocGetRootElement(doc)) && errors.empty();
        xmlFreeDoc(doc);
        // EXPECT rather than ASSERT lets the remaining pages run after a failure, and the reset of
        // the error handler below is still reached.
        EXPECT_FALSE(ok) << page;
    }
    xmlSetStructuredErrorFunc(nullptr, nullptr);
}
