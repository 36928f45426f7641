/*
 * Turns text set along a curve into single letters, each a text element of its own, moved and
 * turned to its place. placeTextPathLetters parses the whole page, lets a Rewriter index the
 * curves and the textPaths, then has it replace the texts it can handle, and saves the content
 * again. Indexing must be complete before rewriting, as a curve may stand after the text that uses
 * it. A text that cannot be handled stays as it was, and no result at all means that the page is
 * to be used unchanged.
 */
#include "render/TextPathLetters.h"

#include "render/CurveWalk.h"
#include "render/LetterAdvances.h"

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace pictavo::render {

namespace {

// More letters than any lettering set along a curve, on one curve and on a whole page.
constexpr std::size_t kMostLetters = 2000;
constexpr std::size_t kMostPageLetters = 20000;
// Deeper spans than the page writer nests.
constexpr int kMostDepth = 16;
constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
constexpr char kXlinkNamespace[] = "http://www.w3.org/1999/xlink";

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

using Attributes = std::map<std::string, std::string>; // qualified name, value

// libxml2 gives null for what is absent, which a std::string must not be built from.
std::string text(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Compares the namespace itself and not the prefix, so an element written svg:path is recognised
// as well as path.
bool isSvg(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kSvgNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The name with the prefix as the page spells it, such as xlink:href; the keepsOn filters compare
// these spellings.
std::string qualifiedName(const xmlAttr* a) {
    std::string name = text(a->name);
    if (a->ns && a->ns->prefix)
        name = text(a->ns->prefix) + ":" + name;
    return name;
}

// Every attribute of the element over those already in out.
void collect(xmlDoc* doc, const xmlNode* element, Attributes& out) {
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        // The string is allocated by libxml2 for the caller, so it is freed here once copied.
        xmlChar* value = xmlNodeListGetString(doc, a->children, 1);
        out[qualifiedName(a)] = text(value);
        xmlFree(value);
    }
}

// An absent attribute and an empty one both give an empty string.
std::string attribute(const xmlNode* element, const char* name) {
    xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
    std::string out = text(value);
    xmlFree(value);
    return out;
}

// "50%" gives 50 with percent set, "12px" gives 12, and "2em" gives nothing because characters are
// left over. Values beyond 1e7 either way are refused too.
std::optional<double> readNumber(std::string_view s, bool& percent) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    percent = !s.empty() && s.back() == '%';
    if (percent)
        s.remove_suffix(1);
    else if (s.size() > 2 && s.substr(s.size() - 2) == "px")
        s.remove_suffix(2);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || std::fabs(value) > 1e7)
        return std::nullopt;
    return value;
}

// A percentage counts as unreadable here, since there is nothing at hand for it to refer to.
double lengthOf(const std::string& s, double fallback = 0) {
    bool percent = false;
    const std::optional<double> value = readNumber(s, percent);
    return value && !percent ? *value : fallback;
}

// to_chars writes a decimal point whatever the locale is. Values that would round to zero are set
// to zero first, otherwise -0.00001 would come out as -0.0000.
void appendFixed(std::string& out, double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer,
                                         std::fabs(value) < 5e-5 ? 0.0 : value, std::chars_format::fixed, 4);
    if (ec == std::errc())
        out.append(buffer, end);
    else
        out += '0';
}

// The spans of the text along the curve, each with every attribute in force on it.
struct Span {
    std::string text;
    Attributes attributes;
};

// Goes through the children in document order and gives each piece of text its own span: a, a
// tspan holding b, then c make three spans, and the tspan's attributes apply to b alone. Each
// tspan works on a copy of the inherited attributes, so its siblings do not see them. False means
// nested too deeply, and the whole text is then left alone.
bool collectSpans(xmlDoc* doc, const xmlNode* parent, const Attributes& inherited, std::vector<Span>& out,
                  int depth) {
    if (depth > kMostDepth)
        return false;
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            out.push_back({text(child->content), inherited});
        } else if (isSvg(child, "tspan")) {
            Attributes attributes = inherited;
            collect(doc, child, attributes);
            if (!collectSpans(doc, child, attributes, out, depth + 1))
                return false;
        }
    }
    return true;
}

LetterFont fontOf(const Attributes& a) {
    LetterFont font;
    auto find = [&a](const char* name) {
        const auto it = a.find(name);
        return it == a.end() ? std::string() : it->second;
    };
    if (std::string family = find("font-family"); !family.empty())
        font.family = family;
    // 12 stands in for a size that is missing, a percentage or in a unit other than px.
    font.size = lengthOf(find("font-size"), 12);
    font.weight = find("font-weight");
    font.style = find("font-style");
    return font;
}

// What a letter takes from its span: all but where the span places it.
bool keepsOnLetter(const std::string& name) {
    // The id is left out because several letters would otherwise share it, and text-anchor because
    // rewrite sets its own on each letter.
    return name != "x" && name != "y" && name != "dx" && name != "dy" && name != "rotate" &&
           name != "textLength" && name != "lengthAdjust" && name != "text-anchor" && name != "id" &&
           name != "xml:space";
}

// What the group of letters keeps of the text and the textPath: all but their placing.
bool keepsOnGroup(const std::string& name) {
    // transform is left out because rewrite copies the text element's own separately; one from the
    // textPath must not take its place.
    return keepsOnLetter(name) && name != "transform" && name != "xlink:href" && name != "href" &&
           name != "startOffset" && name != "method" && name != "spacing" && name != "side" && name != "path";
}

// A prefixed name has to be split and its namespace looked up; when the prefix is not found, the
// attribute is left out.
void setAttribute(xmlNode* element, const std::string& name, const std::string& value) {
    const std::size_t colon = name.find(':');
    const auto* v = reinterpret_cast<const xmlChar*>(value.c_str());
    if (colon == std::string::npos) {
        xmlNewProp(element, reinterpret_cast<const xmlChar*>(name.c_str()), v);
        return;
    }
    const std::string prefix = name.substr(0, colon);
    const std::string local = name.substr(colon + 1);
    xmlNs* ns = xmlSearchNs(element->doc, element, reinterpret_cast<const xmlChar*>(prefix.c_str()));
    if (ns)
        xmlNewNsProp(element, ns, reinterpret_cast<const xmlChar*>(local.c_str()), v);
}

// Serves one document: indexCurves once from the root, then rewriteAll. It keeps plain pointers to
// the document's nodes and owns none of them, so the document must outlive it.
class Rewriter {
  public:
    explicit Rewriter(xmlDoc* doc) : m_doc(doc) {}

    void indexCurves(xmlNode* node, int depth) {
        if (depth > 64)
            return;
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            if (isSvg(child, "path")) {
                const std::string id = attribute(child, "id");
                // The first path with an id wins. A path with a transform is not indexed, since
                // its data alone does not tell where it lies; text on it stays as it is.
                if (!id.empty() && !m_curves.count(id) && attribute(child, "transform").empty())
                    m_curves.emplace(id, child);
            }
            if (isSvg(child, "textPath"))
                m_textPaths.push_back(child);
            indexCurves(child, depth + 1);
        }
    }

    bool rewriteAll() {
        bool changed = false;
        // The call stands before the || so that it is made for each textPath, even after one has
        // already changed the page.
        for (xmlNode* textPath : m_textPaths)
            changed = rewrite(textPath) || changed;
        return changed;
    }

  private:
    // The xlink form goes before the plain href. A reference that does not start with # gives an
    // empty id, which finds no curve because empty ids are not indexed.
    std::string curveId(xmlNode* textPath) const {
        xmlChar* href = xmlGetNsProp(textPath, reinterpret_cast<const xmlChar*>("href"),
                                     reinterpret_cast<const xmlChar*>(kXlinkNamespace));
        if (!href)
            href = xmlGetNoNsProp(textPath, reinterpret_cast<const xmlChar*>("href"));
        std::string id = text(href);
        xmlFree(href);
        return !id.empty() && id.front() == '#' ? id.substr(1) : std::string();
    }

    // The checks that can refuse a text all come before the tree is touched, so false leaves the
    // text in place.
    bool rewrite(xmlNode* textPath) {
        xmlNode* textElement = textPath->parent;
        if (!isSvg(textElement, "text"))
            return false;
        const auto curve = m_curves.find(curveId(textPath));
        if (curve == m_curves.end())
            return false;
        const std::optional<CurveWalk> curveWalk = CurveWalk::fromPathData(attribute(curve->second, "d"));
        if (!curveWalk)
            return false;

        Attributes outer;
        collect(m_doc, textElement, outer);
        // The textPath's attributes override the text's. The result is what the spans start from,
        // what the group carries and what each letter is compared with below.
        Attributes onPath = outer;
        collect(m_doc, textPath, onPath);
        std::vector<Span> spans;
        if (!collectSpans(m_doc, textPath, onPath, spans, 0))
            return false;
        std::vector<LetterRun> runs;
        std::size_t characters = 0;
        for (const Span& span : spans) {
            // Counts characters and not bytes, so that text beyond the limit is turned away before
            // it is measured.
            characters += g_utf8_strlen(span.text.c_str(), static_cast<gssize>(span.text.size()));
            // One run for each span, in the same order, which is why a letter's run number can
            // index spans below.
            runs.push_back({span.text, fontOf(span.attributes)});
        }
        if (runs.empty() || characters > kMostLetters)
            return false;
        const LetterLine line = measureLetters(runs);
        // The page limit counts the letters of earlier texts: after 19990 letters a text of 20 is
        // left alone, but a later one of 5 still goes through.
        if (line.letters.empty() || line.letters.size() > kMostLetters ||
            m_letters + line.letters.size() > kMostPageLetters)
            return false;
        m_letters += line.letters.size();

        // Text stood off its curve is set along the curve moved out that far.
        const double shift = lengthOf(attribute(textElement, "dy")) + lengthOf(attribute(textPath, "dy"));
        // When there is no moved curve, the letters go along the original one and each takes the
        // shift as its own y further down.
        std::optional<CurveWalk> movedWalk = shift != 0 ? curveWalk->moved(shift) : std::nullopt;
        const CurveWalk* walk = movedWalk ? &*movedWalk : &*curveWalk;

        bool percent = false;
        const std::optional<double> offsetValue = readNumber(attribute(textPath, "startOffset"), percent);
        double start = offsetValue ? (percent ? *offsetValue / 100 * walk->length() : *offsetValue) : 0;
        const auto anchorIt = onPath.find("text-anchor");
        const std::string anchor = anchorIt == onPath.end() ? "start" : anchorIt->second;
        if (anchor == "middle")
            start -= line.advance / 2;
        else if (anchor == "end")
            start -= line.advance;

        // The letters in a group that keeps what the text and the textPath say of their painting.
        xmlNode* group =
            xmlNewDocNode(m_doc, textElement->ns, reinterpret_cast<const xmlChar*>("g"), nullptr);
        for (const auto& [name, value] : onPath)
            if (keepsOnGroup(name))
                setAttribute(group, name, value);
        if (const std::string transform = attribute(textElement, "transform"); !transform.empty())
            setAttribute(group, "transform", transform);
        for (const Letter& letter : line.letters) {
            // Blanks paint nothing. Leaving them out shifts no other letter, as each is placed by
            // its own middle.
            if (letter.text.find_first_not_of(" \t\n\r") == std::string::npos)
                continue;
            const std::optional<CurveWalk::Place> place = walk->at(start + letter.middle);
            // A letter without a place on the curve is dropped, and the rest are still set.
            if (!place)
                continue;
            xmlNode* glyph =
                xmlNewDocNode(m_doc, textElement->ns, reinterpret_cast<const xmlChar*>("text"), nullptr);
            // The move comes first and the turn second, so the letter turns about its own place on
            // the curve: x 10, y 20 and 90 degrees give translate(10.0000 20.0000)
            // rotate(90.0000).
            std::string transform = "translate(";
            appendFixed(transform, place->x);
            transform += ' ';
            appendFixed(transform, place->y);
            transform += ") rotate(";
            appendFixed(transform, place->degrees);
            transform += ')';
            setAttribute(glyph, "transform", transform);
            // y is measured in the letter's turned coordinates, so the shift goes square to the
            // curve at that place.
            if (!movedWalk && shift != 0) {
                std::string y;
                appendFixed(y, shift);
                setAttribute(glyph, "y", y);
            }
            // The place was looked up for the letter's middle, so the letter has to be centred on
            // it.
            setAttribute(glyph, "text-anchor", "middle");
            // What the span says over the text and the textPath.
            for (const auto& [name, value] : spans[letter.run].attributes) {
                // What equals the value on the text or textPath is already on the group. With a
                // red text and a blue tspan, only the tspan's letters get a fill of their own.
                const auto said = onPath.find(name);
                if (keepsOnLetter(name) && (said == onPath.end() || said->second != value))
                    setAttribute(glyph, name, value);
            }
            // Takes raw text; characters such as & are escaped when the tree is saved.
            xmlNodeAddContentLen(glyph, reinterpret_cast<const xmlChar*>(letter.text.data()),
                                 static_cast<int>(letter.text.size()));
            xmlAddChild(group, glyph);
        }
        xmlReplaceNode(textElement, group);
        xmlFreeNode(textElement);
        return true;
    }

    xmlDoc* m_doc;
    std::map<std::string, xmlNode*> m_curves;
    std::vector<xmlNode*> m_textPaths;
    // Letters accepted so far on the whole page, held against kMostPageLetters.
    std::size_t m_letters = 0;
};

// libxml2 takes the returned length as the number of bytes written; a negative one would mean
// failure.
int appendToString(void* context, const char* buffer, int length) {
    static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(length));
    return length;
}

} // namespace

std::optional<std::string> placeTextPathLetters(const document::SvgPageSource& page) {
    // A cheap search spares pages without such text the parse.
    if (page.content.find("textPath") == std::string::npos)
        return std::nullopt;
    // The content needs its start and end tags to parse: they supply the single root and the
    // namespace declarations that its prefixes rely on.
    const std::string whole = page.unscaledStartTag() + page.content + page.endTag();
    // xmlReadMemory takes the size as an int.
    if (whole.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(whole.data(), static_cast<int>(whole.size()), nullptr, "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return std::nullopt;
    Rewriter rewriter(doc.get());
    rewriter.indexCurves(root, 0);
    // With nothing replaced, the caller keeps the original content and not a copy written anew.
    if (!rewriter.rewriteAll())
        return std::nullopt;

    // Only the root's children are saved, because SvgPage::load puts the start and end tags around
    // the content itself. The namespaces declared on the root are therefore not repeated here.
    std::string content;
    xmlSaveCtxtPtr save =
        xmlSaveToIO(appendToString, nullptr, &content, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    if (!save)
        return std::nullopt;
    // ok stands last in both conditions below, so that an earlier failure does not skip a call.
    bool ok = true;
    for (xmlNode* child = root->children; child; child = child->next)
        ok = xmlSaveTree(save, child) >= 0 && ok;
    // Closing flushes what is still buffered, so content is complete only after this; it also
    // frees the save context, and so must run after a failure too.
    ok = xmlSaveClose(save) >= 0 && ok;
    if (!ok)
        return std::nullopt;
    return content;
}

} // namespace pictavo::render
