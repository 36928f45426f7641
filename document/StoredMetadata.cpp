/*
 * Reads a drawing's version number and the names of the fonts it lists, without parsing the
 * drawing itself. StoredMetadata::read takes a plain stream's version from its first bytes; for a
 * structured one it looks in the main member instead, then collects fonts from the metadata
 * member. versionIn walks RIFF chunks and fontsUsedIn walks an XML tree, both on bytes already in
 * memory. Neither failure stops the other: an unreadable version is 0, and unusable metadata is
 * only logged.
 */
#include "document/StoredMetadata.h"

#include "base/Log.h"
#include "fonts/FontFamilies.h"
#include "previews/BoundedReading.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace pictavo::document {

namespace {

constexpr std::size_t kHeaderBytes = 4096;
constexpr const char* kMetadataMember = "META-INF/metadata.xml";
constexpr const char* kFileInfoNamespace = "http://namespace.corel.com/cdr/metadata/1.0/fileinfo/";
constexpr const char* kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// The first bytes of a stream, at most kHeaderBytes of them.
std::string headerOf(librevenge::RVNGInputStream& stream) {
    std::string bytes;
    if (stream.seek(0, librevenge::RVNG_SEEK_SET) != 0)
        return bytes;
    // A read may return fewer bytes than asked for, so it is repeated until the header is full,
    // the stream ends or nothing more comes.
    while (bytes.size() < kHeaderBytes && !stream.isEnd()) {
        unsigned long got = 0;
        const unsigned char* data = stream.read(kHeaderBytes - bytes.size(), got);
        if (!data || got == 0)
            break;
        bytes.append(reinterpret_cast<const char*>(data), got);
    }
    return bytes;
}

bool isElement(const xmlNode* node, const char* localName, const char* namespaceURI) {
    // Elements without a namespace never match, even when the name does.
    return node->type == XML_ELEMENT_NODE && node->name &&
           std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0 && node->ns &&
           node->ns->href && std::strcmp(reinterpret_cast<const char*>(node->ns->href), namespaceURI) == 0;
}

// The node after node in document order below top, without recursion; null at the end. With
// skipChildren, node's own children are stepped over.
const xmlNode* following(const xmlNode* node, const xmlNode* top, bool skipChildren = false) {
    if (!skipChildren && node->children)
        return node->children;
    // Climbs until some ancestor has a next sibling. Meeting top ends the walk, so top's own
    // siblings are not visited; with a null top it ends when the parents run out.
    while (node && node != top) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

// The text directly inside an element; entity references are left out, never expanded.
std::string ownText(const xmlNode* element) {
    std::string text;
    for (const xmlNode* child = element->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

} // namespace

int StoredMetadata::versionIn(std::string_view header) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    if (header.size() < 12 || header.compare(0, 4, "RIFF") != 0 || header.compare(8, 3, "CDR") != 0)
        return 0;
    std::size_t offset = 12;
    // The size is tested first because header.size() - 8 would wrap around on a shorter header.
    for (int chunk = 0; chunk < kMostHeaderChunks && header.size() >= 8 && offset <= header.size() - 8;
         ++chunk) {
        const std::uint32_t size = le32(bytes + offset + 4);
        const std::size_t data = offset + 8;
        if (header.compare(offset, 4, "vrsn") == 0) {
            if (size > header.size() - data)
                return 0;
            std::uint32_t version = 0;
            // Little-endian: the bytes 0x20 0x03 give 800.
            if (size == 2) {
                // Up to X5: the number itself.
                version = bytes[data] | (bytes[data + 1] << 8);
            } else if (size >= 10 && le32(bytes + data) == 0xffffffffu && le32(bytes + data + 4) >= 2 &&
                       le32(bytes + data + 4) <= size - 8) {
                // From X6: a record held in the chunk itself (no reference to another member), its length,
                // then the number.
                version = bytes[data + 8] | (bytes[data + 9] << 8);
            }
            // A number outside the accepted range counts as unknown, the same as no version chunk
            // at all.
            return version >= 1 && version <= static_cast<std::uint32_t>(DrawingMetadata::kMostVersion)
                       ? static_cast<int>(version)
                       : 0;
        }
        // A chunk reaching past the bytes at hand ends the search, since the next chunk's header
        // cannot be seen.
        if (size > header.size() - data)
            return 0;
        // RIFF pads chunks to an even length: a chunk at 12 with 5 bytes of data is followed by
        // one at 26 (12 + 8 + 5 + 1).
        offset = data + size + (size & 1);
    }
    return 0;
}

bool StoredMetadata::fontsUsedIn(std::string_view xml, std::vector<std::string>& fonts, std::string& reason) {
    fonts.clear();
    // Also keeps the length within the int that xmlReadMemory takes.
    if (xml.size() > kMostMetadataBytes) {
        reason = "larger than " + std::to_string(kMostMetadataBytes >> 20) + " MiB";
        return false;
    }
    // No network, no external subset, no entity substitution; errors are ours to report, not libxml2's
    // to print.
    const std::unique_ptr<xmlDoc, DocumentFree> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        reason = "not well-formed XML";
        return false;
    }
    // Entities can be declared only in a document type declaration, so refusing one leaves no
    // declared entities for the walk below to meet.
    if (document->intSubset) {
        reason = "has a document type declaration";
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    std::vector<std::string> listed;
    for (const xmlNode* node = root; node;) {
        if (!isElement(node, "FontsUsed", kFileInfoNamespace)) {
            node = following(node, nullptr);
            continue;
        }
        for (const xmlNode* item = node->children ? node->children : nullptr; item;) {
            if (isElement(item, "li", kRdfNamespace)) {
                listed.push_back(ownText(item));
                // Stops one past the limit, so a huge list is not copied in full before
                // boundedFamilies gets it.
                if (listed.size() > fonts::kMostFamilies)
                    break;
                // Steps over the item's children, so an li nested in another is not listed
                // separately.
                item = following(item, node, true);
            } else {
                item = following(item, node);
            }
        }
        node = following(node, nullptr, true);
    }
    fonts = fonts::boundedFamilies(listed);
    return true;
}

DrawingMetadata StoredMetadata::read(librevenge::RVNGInputStream& drawing) {
    DrawingMetadata metadata;
    if (!drawing.isStructured()) {
        metadata.version = versionIn(headerOf(drawing));
        return metadata;
    }
    for (const char* name : {"content/root.dat", "content/riffData.cdr"}) {
        if (!drawing.existsSubStream(name))
            continue;
        const std::unique_ptr<librevenge::RVNGInputStream> member(drawing.getSubStreamByName(name));
        if (member)
            metadata.version = versionIn(headerOf(*member));
        // The first name that exists decides, even if it yields no version; the second is not
        // tried after it.
        break;
    }
    if (!drawing.existsSubStream(kMetadataMember))
        return metadata;
    const std::unique_ptr<librevenge::RVNGInputStream> member(drawing.getSubStreamByName(kMetadataMember));
    std::string bytes, reason;
    if (!member)
        reason = "cannot be read";
    else if (!readUpTo(*member, kMostMetadataBytes, bytes))
        reason = "larger than " + std::to_string(kMostMetadataBytes >> 20) + " MiB";
    else
        fontsUsedIn(bytes, metadata.fontsUsed, reason);
    // An empty reason means success. Otherwise the version found above is still returned.
    if (!reason.empty())
        logLine("%s ignored: %s", kMetadataMember, reason.c_str());
    return metadata;
}

} // namespace pictavo::document
