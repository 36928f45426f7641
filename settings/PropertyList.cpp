/*
 * Converts a settings dictionary to and from an XML property list with libxml2. parse opens the
 * library, checks that a plist root holds a single dict, walks its key and value pairs, and hands
 * the result over only when all of them could be read; readFile loads the bytes for it. serialize
 * writes the same layout with a text writer. Text that XML cannot carry is written as base64 with
 * an encoding attribute, which textOf undoes, so writeText and textOf must change together.
 */
#include "settings/PropertyList.h"

#include "settings/XmlLibrary.h"

#include <charconv>
#include <fstream>
#include <glib.h>
#include <memory>
#include <sstream>

namespace pictavo::settings {

namespace {
const char* const kBase64 = "base64";

// libxml2's calls, once parse or serialize has opened it.
const XmlLibrary& lib() {
    std::string unused;
    // The result of open is dereferenced unchecked, so parse and serialize must have seen open
    // succeed before any helper here runs.
    return *XmlLibrary::open(unused);
}

// One deleter for the libxml2 types used here: the pointer's type picks the matching release call.
// unique_ptr does not call it for null, so a failed allocation needs no special care.
struct XmlFree {
    void operator()(xmlDoc* doc) const { lib().freeDoc(doc); }
    void operator()(xmlParserCtxt* context) const { lib().freeParserCtxt(context); }
    void operator()(xmlChar* text) const { (*lib().free)(text); }
    void operator()(xmlTextWriter* writer) const { lib().freeTextWriter(writer); }
    void operator()(xmlBuffer* buffer) const { lib().bufferFree(buffer); }
};
template <typename T> using XmlPtr = std::unique_ptr<T, XmlFree>;

bool named(const xmlNode* node, const char* name) {
    return lib().strcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Returns node itself when it is an element, so callers pass node->next to move on. This steps
// over the white space and comments between elements, which libxml2 keeps as nodes of their own.
const xmlNode* firstElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

std::string contentOf(const xmlNode* node) {
    // nodeGetContent returns a copy that the caller owns, hence the XmlPtr.
    XmlPtr<xmlChar> text(lib().nodeGetContent(node));
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    // At least one other character exists here, so the second search cannot fail: "  12\n" has
    // begin 2 and last 3, which gives two characters, "12".
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

Bytes decodeBase64(const std::string& text) {
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    // The length comes from GLib and not from a terminator, because the decoded bytes may include
    // zeros.
    Bytes bytes(decoded, decoded + length);
    g_free(decoded);
    return bytes;
}

// The text of a <key> or <string>, undoing the base64 form of serialize.
std::string textOf(const xmlNode* node) {
    const std::string content = contentOf(node);
    XmlPtr<xmlChar> encoding(lib().getProp(node, reinterpret_cast<const xmlChar*>("encoding")));
    if (!encoding || lib().strcmp(encoding.get(), reinterpret_cast<const xmlChar*>(kBase64)) != 0)
        return content;
    const Bytes bytes = decodeBase64(content);
    return std::string(bytes.begin(), bytes.end());
}

bool readValue(const xmlNode* node, std::optional<SettingsValue>& value, std::string& error) {
    const std::string name = reinterpret_cast<const char*>(node->name);
    if (name == "string") {
        value = textOf(node);
    } else if (name == "true" || name == "false") {
        value = name == "true";
    } else if (name == "integer") {
        const std::string text = trimmed(contentOf(node));
        // from_chars takes a minus sign but no plus, so "+5" is read from the '5'. Trailing
        // characters and numbers outside 64 bits, such as 9223372036854775808, are refused below.
        const char* begin = text.c_str() + (text.starts_with('+') ? 1 : 0);
        std::int64_t number = 0;
        const auto [end, result] = std::from_chars(begin, text.c_str() + text.size(), number);
        if (result != std::errc() || end != text.c_str() + text.size() || text.empty()) {
            error = "Not an integer: \"" + text + "\"";
            return false;
        }
        value = number;
    } else if (name == "real") {
        const std::string text = trimmed(contentOf(node));
        const char* begin = text.c_str() + (text.starts_with('+') ? 1 : 0);
        double number = 0;
        // from_chars ignores the locale, so "0.5" reads the same where the decimal separator is a
        // comma.
        const auto [end, result] = std::from_chars(begin, text.c_str() + text.size(), number);
        if (result != std::errc() || end != text.c_str() + text.size() || text.empty()) {
            error = "Not a real number: \"" + text + "\"";
            return false;
        }
        value = number;
    } else if (name == "data") {
        value = decodeBase64(contentOf(node));
    } else {
        // Arrays, dates and nested dictionaries end up here, and one of them fails the whole
        // parse.
        error = "Unsupported value <" + name + ">";
        return false;
    }
    return true;
}

bool readDictionary(const xmlNode* dict, Dictionary& values, std::string& error) {
    for (const xmlNode* node = firstElement(dict->children); node; node = firstElement(node->next)) {
        if (!named(node, "key")) {
            error = "Expected <key> in <dict>";
            return false;
        }
        const std::string key = textOf(node);
        const xmlNode* valueNode = firstElement(node->next);
        if (!valueNode) {
            error = "No value for key \"" + key + "\"";
            return false;
        }
        std::optional<SettingsValue> value;
        if (!readValue(valueNode, value, error))
            return false;
        // When a key appears twice, the later value wins.
        values.insert_or_assign(key, std::move(*value));
        // Leaves node on the value, so the loop's step moves on to the next key.
        node = valueNode;
    }
    return true;
}

// XML 1.0 cannot hold most control characters, and its parsers turn a carriage
// return into a line feed; invalid UTF-8 makes the whole file unreadable.
bool isPlainXMLText(const std::string& text) {
    // The length is passed, so a NUL inside the text fails the check and sends the text to base64;
    // writeText's c_str() would otherwise cut it there.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return false;
    // Bytes are enough after the UTF-8 check: one below 0x20 can only be a control character.
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF, so clearing the lowest bit of the last byte
    // lets one comparison catch both.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n')
            return false;
        // U+FFFE and U+FFFF are not XML characters either.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
    return true;
}

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

void writeText(xmlTextWriter* writer, const char* element, const std::string& text) {
    lib().startElement(writer, xml(element));
    if (isPlainXMLText(text)) {
        lib().writeString(writer, xml(text.c_str()));
    } else {
        // The attribute has to come before the content, since the writer closes the start tag at
        // the first content it gets.
        lib().writeAttribute(writer, xml("encoding"), xml(kBase64));
        lib().writeBase64(writer, text.data(), 0, static_cast<int>(text.size()));
    }
    lib().endElement(writer);
}

void writeValue(xmlTextWriter* writer, const SettingsValue& value) {
    switch (value.type()) {
    case ValueType::String:
        writeText(writer, "string", *value.string());
        break;
    case ValueType::Bool:
        // The element's name is the whole value; readValue looks at nothing inside it.
        lib().startElement(writer, xml(value.toBool() ? "true" : "false"));
        lib().endElement(writer);
        break;
    case ValueType::Integer:
        lib().writeElement(writer, xml("integer"), xml(std::to_string(value.toInteger()).c_str()));
        break;
    case ValueType::Double:
        lib().writeElement(writer, xml("real"), xml(value.toText()->c_str()));
        break;
    case ValueType::Data: {
        const Bytes& bytes = *value.data();
        lib().startElement(writer, xml("data"));
        lib().writeBase64(writer, reinterpret_cast<const char*>(bytes.data()), 0,
                          static_cast<int>(bytes.size()));
        lib().endElement(writer);
        break;
    }
    }
}
} // namespace

bool PropertyList::parse(std::string_view bytes, Dictionary& values, std::string& error) {
    // Emptied first, so after a failure the caller holds an empty dictionary and not the old
    // values.
    values.clear();
    if (!XmlLibrary::open(error))
        return false;
    XmlPtr<xmlParserCtxt> context(lib().newParserCtxt());
    if (!context) {
        error = "Out of memory";
        return false;
    }
    // No network, no external DTD, no entity substitution: the file is data only.
    XmlPtr<xmlDoc> doc(lib().ctxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                            nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        // The error belongs to the context, so its message is copied into error while the context
        // is alive.
        const xmlError* last = lib().ctxtGetLastError(context.get());
        error = last && last->message ? trimmed(last->message) : std::string("Not an XML document");
        if (last)
            error = "Line " + std::to_string(last->line) + ": " + error;
        return false;
    }
    const xmlNode* root = lib().docGetRootElement(doc.get());
    if (!root || !named(root, "plist")) {
        error = "Not a property list";
        return false;
    }
    const xmlNode* dict = firstElement(root->children);
    // An element after the dict is refused, as is an empty plist, for which firstElement returns
    // null.
    if (!dict || !named(dict, "dict") || firstElement(dict->next)) {
        error = "The property list does not hold one dictionary";
        return false;
    }
    // Filled apart from values, so that a bad entry halfway leaves no partial dictionary behind.
    Dictionary read;
    if (!readDictionary(dict, read, error))
        return false;
    values = std::move(read);
    return true;
}

bool PropertyList::readFile(const std::string& path, Dictionary& values, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Checks the file's stream and not bytes: an empty file sets the fail state on bytes only, and
    // goes on to parse as empty text.
    if (in.bad()) {
        error = "Cannot read";
        return false;
    }
    return parse(bytes.str(), values, error);
}

std::string PropertyList::serialize(const Dictionary& values) {
    // An empty result means the library could not be opened; even an empty dictionary gives a text
    // with the header and the plist element.
    if (std::string error; !XmlLibrary::open(error))
        return {};
    // Declared before writer, so that on leaving the function the writer goes first, while the
    // buffer it writes into still exists.
    XmlPtr<xmlBuffer> buffer(lib().bufferCreate());
    XmlPtr<xmlTextWriter> writer(lib().newTextWriterMemory(buffer.get(), 0));
    lib().setIndent(writer.get(), 1);
    lib().setIndentString(writer.get(), xml("\t"));
    lib().startDocument(writer.get(), "1.0", "UTF-8", nullptr);
    lib().writeDTD(writer.get(), xml("plist"), xml("-//Apple//DTD PLIST 1.0//EN"),
                   xml("http://www.apple.com/DTDs/PropertyList-1.0.dtd"), nullptr);
    lib().startElement(writer.get(), xml("plist"));
    lib().writeAttribute(writer.get(), xml("version"), xml("1.0"));
    lib().startElement(writer.get(), xml("dict"));
    for (const auto& [key, value] : values) {
        // The value must follow its key directly, as readDictionary pairs them by position.
        writeText(writer.get(), "key", key);
        writeValue(writer.get(), value);
    }
    // Also closes the dict and plist elements, which are still open here.
    lib().endDocument(writer.get());
    writer.reset(); // flushes into the buffer
    return std::string(reinterpret_cast<const char*>(lib().bufferContent(buffer.get())),
                       static_cast<std::size_t>(lib().bufferLength(buffer.get())));
}

} // namespace pictavo::settings
