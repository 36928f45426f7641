/*
 * Scans XML text for start tags and converts attribute values between their written and plain
 * forms. forEachStartTag makes one pass from "<" to "<", with skipMarkup stepping over what is no
 * start tag, and hands each complete tag to the visitor. Names and values are views into the
 * scanned text, so their characters are not copied and the text must outlive their use. Values
 * arrive still escaped: unescapeXml gives their plain text, and escapeXmlAttribute prepares plain
 * text for writing.
 */
#include "base/XmlStartTags.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace pictavo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Writes cp in one to four bytes: the first tells the length, each later one carries six bits.
// 0xE9 becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29. The caller keeps cp at or below 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Where the construct starting with "<" at i ends (one past it), or npos when it does not.
std::size_t skipMarkup(std::string_view text, std::size_t i) {
    // A missing terminator is passed on as npos; adding the terminator's size to it would wrap to
    // a small index that looks valid.
    auto past = [&](std::string_view terminator, std::size_t from) {
        const std::size_t at = text.find(terminator, from);
        return at == std::string_view::npos ? at : at + terminator.size();
    };
    // Comments and CDATA sections are tested before the general case because they may hold a ">"
    // of their own.
    if (text.substr(i).starts_with("<!--"))
        return past("-->", i + 4);
    if (text.substr(i).starts_with("<![CDATA["))
        return past("]]>", i + 9);
    if (text.substr(i).starts_with("<?"))
        return past("?>", i + 2);
    return past(">", i + 1); // an end tag or a declaration
}

} // namespace

// Compares the qualified name, and the first match wins. The pointer leads into attributes, so it
// lapses once that vector is cleared or grows.
const XmlAttribute* XmlStartTag::attribute(std::string_view attributeName) const {
    for (const auto& a : attributes)
        if (a.name == attributeName)
            return &a;
    return nullptr;
}

// Splits at the first colon, as prefix() does, so that prefix() followed by localName() is always
// the whole name.
std::string_view XmlStartTag::localName() const {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view XmlStartTag::prefix() const {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
}

void forEachStartTag(std::string_view text, const std::function<void(const XmlStartTag&)>& visit) {
    std::size_t i = text.find('<');
    // One tag serves the whole scan, so the vector's memory is reused. The next tag overwrites it:
    // a visitor that keeps a tag must copy it.
    XmlStartTag tag;
    while (i != std::string_view::npos && i + 1 < text.size()) {
        const char next = text[i + 1];
        if (next == '!' || next == '?' || next == '/') {
            const std::size_t end = skipMarkup(text, i);
            if (end == std::string_view::npos)
                return;
            i = text.find('<', end);
            continue;
        }
        tag.begin = i;
        tag.attributes.clear();
        tag.empty = false;
        std::size_t j = i + 1;
        while (j < text.size() && !isBlank(text[j]) && text[j] != '/' && text[j] != '>')
            ++j;
        tag.name = text.substr(i + 1, j - i - 1);
        for (;;) {
            while (j < text.size() && isBlank(text[j]))
                ++j;
            // Text that ends inside a tag ends the scan without a visit for that tag; the visits
            // already made stand.
            if (j >= text.size())
                return;
            if (text[j] == '>') {
                ++j;
                break;
            }
            if (text[j] == '/') {
                if (j + 1 >= text.size() || text[j + 1] != '>')
                    return;
                tag.empty = true;
                j += 2;
                break;
            }
            const std::size_t nameBegin = j;
            while (j < text.size() && !isBlank(text[j]) && text[j] != '=' && text[j] != '>')
                ++j;
            const std::string_view name = text.substr(nameBegin, j - nameBegin);
            while (j < text.size() && isBlank(text[j]))
                ++j;
            if (j >= text.size() || text[j] != '=')
                return;
            ++j;
            while (j < text.size() && isBlank(text[j]))
                ++j;
            if (j >= text.size() || (text[j] != '"' && text[j] != '\''))
                return;
            const char quote = text[j];
            // The value runs to the next quote of the same kind, so ">", "/" and the other quote
            // do not end it: 'a > "b"' is one value.
            const std::size_t valueEnd = text.find(quote, j + 1);
            if (valueEnd == std::string_view::npos)
                return;
            tag.attributes.push_back({name, text.substr(j + 1, valueEnd - j - 1)});
            j = valueEnd + 1;
        }
        tag.end = j;
        visit(tag);
        i = text.find('<', j);
    }
}

// Replaces the references it knows and copies any other "&" as it stands, going on with the
// character after it: "a &amp; b &x;" gives "a & b &x;".
std::string unescapeXml(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t semicolon = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out += value[i];
            continue;
        }
        const std::string_view entity = value.substr(i + 1, semicolon - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [ptr, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The digits must be a number to their last character: "&#12a;", "&#x;" and a number
            // too large for 32 bits stay as written.
            if (ec != std::errc() || ptr != digits.data() + digits.size() || cp > 0x10FFFF) {
                out += value[i];
                continue;
            }
            appendUtf8(out, cp);
        } else {
            out += value[i];
            continue;
        }
        // The loop's own increment then steps past the semicolon.
        i = semicolon;
    }
    return out;
}

std::string escapeXmlAttribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Tab, line feed and carriage return go out as references because an XML parser turns bare
        // ones in an attribute value into spaces.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace pictavo
