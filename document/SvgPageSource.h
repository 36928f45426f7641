// One drawing page lifted out of the converted document, ready to be written as an SVG document of its own.
#pragma once

#include "base/Rect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pictavo::document {

// Inside the XHTML text a page leans on namespace declarations of its ancestors (the "svg" prefix of its
// root group is declared on the html element). Keeping the root element's pieces apart from its serialised
// children lets us write the start tag with every namespace in scope, and with or without the crop to the
// content box, without serialising the children again.
struct SvgPageSource {
    using Pair = std::pair<std::string, std::string>;

    std::string elementName;      // qualified name of the page's svg element, as written ("svg")
    std::vector<Pair> namespaces; // every namespace in scope at the element: prefix ("" for the default), URI
    std::vector<Pair> attributes; // qualified name, value as parsed (not escaped)
    std::string content;          // the element's children, serialised as XML in UTF-8
    bool hasRootGroup = false;    // an element with the id "rootGroup" is inside: the page fits to it

    // The start tag with all namespaces declared. With a content box, width, height and viewBox are set to
    // it, as the page's script sets them to its box (which a browser does for the first page only).
    std::string startTag(const std::optional<Rect>& contentBox = std::nullopt) const;
    // The start tag without viewBox and preserveAspectRatio: every length then stays in the page's user
    // units, which is what measuring a page that fits to its content needs (the script drops the old
    // viewBox anyway).
    std::string unscaledStartTag() const;
    std::string endTag() const;

    // The page rectangle the drawing defines: origin at 0,0, the root element's width and height (plain
    // numbers in user units, or with "px"). Nothing when either is missing, zero, negative, not finite or
    // in another unit: such a page can only be framed by its content.
    std::optional<Rect> pageRect() const;

    // XML declaration, start tag, content and end tag: a document that any SVG tool opens.
    std::string document(const std::optional<Rect>& contentBox = std::nullopt) const;

    // A length as the start tags write it: shortest text that reads back as the same double, never in
    // exponent form, independent of the locale.
    static std::string formatLength(double value);

  private:
    std::string buildStartTag(const std::optional<Rect>& contentBox, bool unscaled) const;
};

} // namespace pictavo::document
