/*
 * Rewrites the character data of SVG text elements in place in a libxml2 tree. The walk hands each
 * outermost text element to one pass over its text and CDATA nodes, which treats them as a single
 * run of characters. That pass ends by setting the mark it checks for at its start, so a second
 * call changes nothing.
 */
#include "document/TextWhitespace.h"

#include <string>

namespace pictavo::document {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

bool isSvgElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns &&
           xmlStrEqual(node->ns->href, BAD_CAST kSvgNamespace) && xmlStrEqual(node->name, BAD_CAST name);
}

// Next node in document order under root, or null.
xmlNode* nextIn(xmlNode* node, const xmlNode* root) {
    // Only elements are entered: the child of an entity reference is the entity's declaration, and
    // climbing from there would leave the tree under root.
    if (node->type == XML_ELEMENT_NODE && node->children)
        return node->children;
    while (node != root && !node->next)
        node = node->parent;
    return node == root ? nullptr : node->next;
}

bool keepsItsBlanks(xmlNode* text) {
    xmlChar* space = xmlGetNsProp(text, BAD_CAST "space", XML_XML_NAMESPACE);
    const bool preserve = space && xmlStrEqual(space, BAD_CAST "preserve");
    xmlFree(space);
    return preserve;
}

void collapseIn(xmlNode* text) {
    // The page writer marks the texts whose blanks are to be drawn as typed; those hold no line feeds.
    if (keepsItsBlanks(text))
        return;
    bool lastWasBlank = true; // drops the leading blanks
    // The node that holds the blank the whole text ends with so far, or null once another
    // character follows.
    xmlNode* lastWithBlank = nullptr;
    for (xmlNode* node = text->children; node; node = nextIn(node, text)) {
        if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE)
            continue;
        std::string collapsed;
        for (const xmlChar* c = node->content; c && *c; ++c) {
            // lastWasBlank stays as it was, so a blank, a line feed and a blank still give one
            // blank.
            if (*c == '\n' || *c == '\r')
                continue;
            if (*c == ' ' || *c == '\t') {
                if (!lastWasBlank)
                    collapsed += ' ';
                lastWasBlank = true;
            } else {
                collapsed += static_cast<char>(*c);
                lastWasBlank = false;
            }
        }
        // A node left empty does not move the end: " a ", "b " and " " become "a ", "b " and
        // nothing, so the second node still holds the trailing blank and the text reads "a b".
        if (!collapsed.empty())
            lastWithBlank = collapsed.back() == ' ' ? node : nullptr;
        xmlNodeSetContentLen(node, BAD_CAST collapsed.data(), static_cast<int>(collapsed.size()));
    }
    // The trailing blank, if the text ends with one.
    if (lastWithBlank) {
        std::string content(reinterpret_cast<const char*>(lastWithBlank->content));
        content.pop_back();
        xmlNodeSetContentLen(lastWithBlank, BAD_CAST content.data(), static_cast<int>(content.size()));
    }
    xmlNodeSetSpacePreserve(text, 1);
}

} // namespace

void collapseTextWhitespace(xmlNode* root) {
    for (xmlNode* node = root; node;) {
        if (isSvgElement(node, "text")) {
            collapseIn(node);
            while (node != root && !node->next)
                node = node->parent;
            node = node == root ? nullptr : node->next;
        } else {
            node = nextIn(node, root);
        }
    }
}

} // namespace pictavo::document
