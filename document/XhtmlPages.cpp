/*
 * Parses XHTML with libxml2 and copies each outermost svg element into a page record of plain
 * strings, so nothing in the result points into the tree. The walk goes through the document in
 * order, lifts a page when it meets one and goes on after it, so an svg nested in a page stays
 * part of that page's content. Lifting changes the tree: text and images are adjusted first and
 * the children serialised last, so the content holds the adjusted drawing. A failure at any step
 * leaves the page list empty.
 */
#include "document/XhtmlPages.h"

#include "document/ImageFrames.h"
#include "document/TextWhitespace.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <memory>
#include <mutex>

namespace pictavo::document {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

void initParserOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::string text(const xmlChar* s) {
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
    if (ns && ns->prefix)
        return text(ns->prefix) + ":" + text(name);
    return text(name);
}

bool isPage(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           xmlStrEqual(node->ns->href, BAD_CAST kSvgNamespace) && xmlStrEqual(node->name, BAD_CAST "svg");
}

// The next node in document order that is not inside node.
xmlNode* nextOutside(xmlNode* node) {
    // Climbs while there is no next sibling and stops below the document node, so null means that
    // the walk is over.
    while (node && !node->next)
        node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
    return node ? node->next : nullptr;
}

bool containsRootGroup(xmlNode* page) {
    static const xmlChar* id = BAD_CAST "id";
    for (xmlNode* node = page->children; node;) {
        if (node->type == XML_ELEMENT_NODE) {
            // The value has to be one single node. An id that is split by an entity reference has
            // several and does not match.
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                if (!attribute->ns && xmlStrEqual(attribute->name, id) && attribute->children &&
                    !attribute->children->next &&
                    xmlStrEqual(attribute->children->content, BAD_CAST "rootGroup"))
                    return true;
            // The search covers the descendants of the page; the id of the svg element itself is
            // not looked at.
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next)
            node = node->parent == page ? nullptr : node->parent;
        node = node ? node->next : nullptr;
    }
    return false;
}

int appendToString(void* context, const char* buffer, int length) {
    static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(length));
    return length;
}

bool liftPage(xmlDoc* doc, xmlNode* svg, SvgPageSource& page, std::string& error) {
    page.elementName = qualifiedName(svg->ns, svg->name);

    // Children are serialised without the declarations they inherit, so the prefixes in scope
    // here, those from the XHTML around the page included, have to travel with it. The array is
    // ours to free, the entries belong to the tree. The default namespace gets an empty prefix.
    if (xmlNsPtr* inScope = xmlGetNsList(doc, svg)) {
        for (xmlNsPtr* ns = inScope; *ns; ++ns)
            page.namespaces.emplace_back(text((*ns)->prefix), text((*ns)->href));
        xmlFree(inScope);
    }

    for (xmlAttr* attribute = svg->properties; attribute; attribute = attribute->next) {
        // The last argument puts the text of entities in place of their references. A null value
        // becomes an empty string.
        xmlChar* value = xmlNodeListGetString(doc, attribute->children, 1);
        page.attributes.emplace_back(qualifiedName(attribute->ns, attribute->name), text(value));
        xmlFree(value);
    }

    page.hasRootGroup = containsRootGroup(svg);
    collapseTextWhitespace(svg);
    stretchImagesToFrame(svg);

    xmlSaveCtxtPtr save =
        xmlSaveToIO(appendToString, nullptr, &page.content, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    // The content is the inside of an element, so it must not carry an XML declaration.
    if (!save) {
        error = "cannot serialise a drawing page";
        return false;
    }
    bool ok = true;
    // The call stands before "&& ok" so that it runs for every child, and an earlier failure is
    // still remembered.
    for (xmlNode* child = svg->children; child; child = child->next)
        ok = xmlSaveTree(save, child) >= 0 && ok;
    // Closing flushes the buffered output into page.content and frees the context, so it has to
    // run after a failed child too, and the content is complete only from here on.
    ok = xmlSaveClose(save) >= 0 && ok;
    if (!ok)
        error = "cannot serialise a drawing page";
    return ok;
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

} // namespace

bool XhtmlPages::extract(std::string_view xhtml, std::vector<SvgPageSource>& pages, std::string& error) {
    pages.clear();
    initParserOnce();
    // libxml2 takes the length as an int, so a larger size would not survive the cast below.
    if (xhtml.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the document text is too large to read";
        return false;
    }

    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        error = "out of memory while reading the document text";
        return false;
    }
    // Quiet: the message goes to the caller, not to stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
        context.get(), xhtml.data(), static_cast<int>(xhtml.size()), nullptr, nullptr, options));
    // Namespace errors count too: pages must come out namespace-correct.
    if (!doc || !context->wellFormed || !context->nsWellFormed) {
        error = "the document text is not well-formed XML";
        // The error belongs to the context, so its message is copied. libxml2 ends messages with a
        // line feed, which would break up the one-line error.
        if (const xmlError* e = xmlCtxtGetLastError(context.get()); e && e->message) {
            std::string message = e->message;
            while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
                message.pop_back();
            error += " (line " + std::to_string(e->line) + ": " + message + ")";
        }
        return false;
    }

    for (xmlNode* node = xmlDocGetRootElement(doc.get()); node;) {
        if (isPage(node)) {
            pages.emplace_back();
            // A page that fails takes the pages lifted before it along, so the caller does not get
            // part of a document.
            if (!liftPage(doc.get(), node, pages.back(), error)) {
                pages.clear();
                return false;
            }
            node = nextOutside(node);
        } else if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
        } else {
            node = nextOutside(node);
        }
    }
    return true;
}

} // namespace pictavo::document
