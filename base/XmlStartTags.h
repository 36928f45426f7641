// The start tags of serialised XML, found without building a tree: the exports rewrite a few attributes of
// page texts that run to many megabytes, and a parse and re-serialisation of each would cost more than the
// rest of the export.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace pictavo {

struct XmlAttribute {
    std::string_view name;  // qualified, as written
    std::string_view value; // as written: still escaped, without its quotes
};

struct XmlStartTag {
    std::size_t begin = 0; // the "<"
    std::size_t end = 0;   // one past the ">"
    std::string_view name; // qualified, as written
    std::vector<XmlAttribute> attributes;
    bool empty = false; // written as <name …/>

    const XmlAttribute* attribute(std::string_view attributeName) const;
    // The name without its prefix, and the prefix with its colon ("svg:" or "").
    std::string_view localName() const;
    std::string_view prefix() const;
};

// Calls visit for every start tag of text in order (comments, CDATA sections, processing instructions
// and end tags are stepped over). Stops at the first thing that is not well-formed.
void forEachStartTag(std::string_view text, const std::function<void(const XmlStartTag&)>& visit);

// The text of an attribute value as written, with the predefined and numeric character references
// replaced (enough for the values our own writers produce).
std::string unescapeXml(std::string_view value);
// The opposite, for an attribute value in double quotes.
std::string escapeXmlAttribute(std::string_view text);

} // namespace pictavo
