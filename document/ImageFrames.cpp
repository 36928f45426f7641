/*
 * Visits the tree in document order with a loop instead of recursion, so deep nesting costs no
 * stack, and adds the attribute in place.
 */
#include "document/ImageFrames.h"

namespace pictavo::document {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

bool isSvgImage(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE && node->ns &&
           xmlStrEqual(node->ns->href, BAD_CAST kSvgNamespace) && xmlStrEqual(node->name, BAD_CAST "image");
}

} // namespace

void stretchImagesToFrame(xmlNode* root) {
    static const xmlChar* attribute = BAD_CAST "preserveAspectRatio";
    for (xmlNode* node = root; node;) {
        // xmlHasNsProp with no namespace finds only the plain attribute, the one SVG reads.
        if (isSvgImage(node) && !xmlHasNsProp(node, attribute, nullptr))
            xmlNewProp(node, attribute, BAD_CAST "none");
        // Only elements are entered: the children of an entity reference belong to its
        // declaration, outside this tree.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        // Climbing stops at root, so root's own siblings are never touched.
        while (node != root && !node->next)
            node = node->parent;
        node = node == root ? nullptr : node->next;
    }
}

} // namespace pictavo::document
