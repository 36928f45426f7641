/*
 * Builds the references an SVG text uses for its image files and swaps them when those files get
 * other names. Both the old and the new names go through the same encoding, so a reference is
 * found only if it was written exactly as bareReference writes it.
 */
#include "core/ImageReferences.h"

#include "base/XmlStartTags.h"

#include <unordered_map>

namespace pictavo {

std::string ImageReferences::bareReference(std::string_view fileName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || std::string_view("!$&'()*+,;=@").find(c) != std::string_view::npos;
        if (plain) {
            url += c;
        } else {
            url += '%';
            // The high half of the byte comes first: "#" is 0x23 and becomes "%23".
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    // "&" counts as plain in a URL, so it is left for this step to escape.
    return escapeXmlAttribute(url);
}

std::string ImageReferences::renamed(std::string_view text, const std::vector<std::string>& from,
                                     const std::vector<std::string>& to) {
    std::unordered_map<std::string, std::string> references;
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        references[bareReference(from[i])] = bareReference(to[i]);
    std::string out;
    std::size_t copied = 0;
    forEachStartTag(text, [&](const XmlStartTag& tag) {
        for (const auto& attribute : tag.attributes) {
            if (attribute.name != "xlink:href" && attribute.name != "href")
                continue;
            const auto it = references.find(std::string(attribute.value));
            if (it == references.end())
                continue;
            // The value is a view into text, so the pointer difference is its offset. Everything
            // between replacements is copied unchanged.
            const std::size_t at = static_cast<std::size_t>(attribute.value.data() - text.data());
            out.append(text.substr(copied, at - copied));
            out += it->second;
            copied = at + attribute.value.size();
        }
    });
    out.append(text.substr(copied));
    return out;
}

} // namespace pictavo
