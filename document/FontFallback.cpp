/*
 * Splices generic families into SVG text without parsing it into a tree. withGenericFamilies walks
 * the start tags, copies the stretches between font-family values unchanged, and puts an escaped
 * familyList in place of each value that needs one. The substitution table supplies both the free
 * face and the generic family, with a guess from the name for faces it lacks. No state lives
 * between calls.
 */
#include "document/FontFallback.h"

#include "base/AsciiCase.h"
#include "base/XmlStartTags.h"
#include "fonts/FaceSubstitutions.h"
#include "fonts/GenericFamily.h"

#include <algorithm>
#include <cctype>

namespace pictavo::document {

namespace {

// The casts matter: isspace is undefined for negative values, which UTF-8 bytes are where char is
// signed. The result is a view, valid only as long as text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The last family of a font-family value, when it is one of the generic families.
bool endsInGenericFamily(std::string_view value) {
    // "Arial, Sans-Serif" yields "sans-serif" and counts. A quoted 'serif' keeps its quotes and
    // does not, since CSS reads it as a face name.
    const auto comma = value.rfind(',');
    const std::string last =
        asciiLowered(trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1)));
    return last == "serif" || last == "sans-serif" || last == "monospace" || last == "cursive" ||
           last == "fantasy" || last == "system-ui";
}

// The face name as a CSS string in single quotes.
std::string quotedFace(std::string_view face) {
    std::string out = "'";
    for (char c : face) {
        if (c == '\'' || c == '\\')
            out += '\\';
        // A CSS string cannot hold a line break; no face name needs one.
        out += (c == '\n' || c == '\r' || c == '\f') ? ' ' : c;
    }
    out += '\'';
    return out;
}

} // namespace

std::string_view FontFallback::genericFamily(std::string_view faceName) {
    if (const fonts::FaceSubstitution* entry = fonts::FaceSubstitutions::find(faceName))
        return entry->generic;
    return fonts::genericFamily(faceName);
}

std::string FontFallback::familyList(std::string_view face) {
    std::string list = quotedFace(face);
    const fonts::FaceSubstitution* entry = fonts::FaceSubstitutions::find(face);
    // An entry whose free face is the face itself adds nothing, so no name is listed twice.
    if (entry && !entry->freeFace.empty() && !equalsIgnoringAsciiCase(entry->freeFace, face))
        list += ", " + quotedFace(entry->freeFace);
    return list + ", " + std::string(genericFamily(face));
}

std::string FontFallback::withGenericFamilies(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    forEachStartTag(text, [&](const XmlStartTag& tag) {
        const XmlAttribute* family = tag.attribute("font-family");
        if (!family || endsInGenericFamily(unescapeXml(family->value)))
            return;
        // The value is a view into text, so the pointer difference is its offset there; an
        // unescaped copy could not give it.
        const std::size_t valueBegin = static_cast<std::size_t>(family->value.data() - text.data());
        if (text[valueBegin - 1] != '"') // written back in double quotes
            return;
        std::string face = unescapeXml(family->value);
        std::string_view bare = trimmed(face);
        // A face the writer already quoted keeps its quotes' content only.
        if (bare.size() >= 2 && (bare.front() == '\'' || bare.front() == '"') && bare.back() == bare.front())
            bare = bare.substr(1, bare.size() - 2);
        if (bare.empty())
            return;
        out.append(text.substr(copied, valueBegin - copied));
        out += escapeXmlAttribute(familyList(bare));
        // The closing quote stays behind for the next copy.
        copied = valueBegin + family->value.size();
    });
    if (copied == 0)
        return std::string(text);
    out.append(text.substr(copied));
    return out;
}

} // namespace pictavo::document
