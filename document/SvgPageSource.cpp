/*
 * Builds SVG start tags, end tags and whole documents from a page's stored pieces, and reads the
 * page size back from its attributes. Both kinds of start tag come from buildStartTag, which
 * declares the namespaces first and then writes the attributes, fitted to a box or without their
 * scaling. Attribute values are held parsed, so they are escaped on the way out, while content is
 * already serialised and goes in untouched.
 */
#include "document/SvgPageSource.h"

#include "base/XmlStartTags.h"

#include <array>
#include <charconv>
#include <cmath>

namespace pictavo::document {

namespace {

void appendAttribute(std::string& tag, const std::string& name, const std::string& value) {
    tag += ' ';
    tag += name;
    tag += "=\"";
    // Tabs and line breaks go as references, so that attribute-value normalisation keeps them.
    tag += escapeXmlAttribute(value);
    tag += '"';
}

// A length in user units: a number, optionally followed by "px", blanks around allowed.
std::optional<double> userLength(const std::string& text) {
    auto begin = text.data(), end = text.data() + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (end - begin > 2 && std::string_view(end - 2, 2) == "px")
        end -= 2;
    // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over here.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // Parsing stops at the first character that is no part of a number, so "210mm" and "210 px"
    // fail on ptr, while " 210px " gives 210. from_chars also reads "inf" and "nan", which
    // isfinite turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Rect> SvgPageSource::pageRect() const {
    std::optional<double> width, height;
    for (const auto& [name, value] : attributes) {
        if (name == "width")
            width = userLength(value);
        else if (name == "height")
            height = userLength(value);
    }
    if (!width || !height || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    return Rect{0, 0, *width, *height};
}

// Close to what a script's number-to-text conversion gives.
std::string SvgPageSource::formatLength(double value) {
    if (value == 0)
        value = 0; // no "-0"
    // A double in fixed form stays below 340 characters even at the ends of its range, so the
    // buffer cannot run out and the error code needs no check.
    std::array<char, 400> buffer{};
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::string SvgPageSource::startTag(const std::optional<Rect>& contentBox) const {
    return buildStartTag(contentBox, false);
}

std::string SvgPageSource::unscaledStartTag() const {
    return buildStartTag(std::nullopt, true);
}

std::string SvgPageSource::buildStartTag(const std::optional<Rect>& contentBox, bool unscaled) const {
    std::string tag = "<" + elementName;
    for (const auto& [prefix, uri] : namespaces)
        appendAttribute(tag, prefix.empty() ? "xmlns" : "xmlns:" + prefix, uri);

    std::vector<Pair> fitted;
    if (contentBox) {
        const Rect& b = *contentBox;
        fitted = {{"width", formatLength(b.width)},
                  {"height", formatLength(b.height)},
                  {"viewBox", formatLength(b.x) + " " + formatLength(b.y) + " " + formatLength(b.width) +
                                  " " + formatLength(b.height)}};
    }
    // Marks which fitted values took the place of an existing attribute; the rest are appended
    // after the loop, so no name is written twice. With the box 10, 20, 30, 40 and only
    // width="210mm" present, width becomes "30" where it stands, then height="40" and viewBox="10
    // 20 30 40" follow.
    std::vector<bool> written(fitted.size(), false);
    for (const auto& [name, value] : attributes) {
        if (unscaled && (name == "viewBox" || name == "preserveAspectRatio"))
            continue;
        const std::string* replacement = &value;
        for (std::size_t i = 0; i < fitted.size(); ++i)
            if (fitted[i].first == name) {
                replacement = &fitted[i].second;
                written[i] = true;
            }
        appendAttribute(tag, name, *replacement);
    }
    for (std::size_t i = 0; i < fitted.size(); ++i)
        if (!written[i])
            appendAttribute(tag, fitted[i].first, fitted[i].second);
    // The tag must end in exactly this character: SvgDocumentWriter inserts an overflow attribute
    // just before the last one. It is never self-closing, so endTag has to follow even when
    // content is empty.
    tag += '>';
    return tag;
}

std::string SvgPageSource::endTag() const {
    return "</" + elementName + ">";
}

std::string SvgPageSource::document(const std::optional<Rect>& contentBox) const {
    std::string start = startTag(contentBox);
    std::string end = endTag();
    static constexpr std::string_view declaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    std::string text;
    text.reserve(declaration.size() + start.size() + content.size() + end.size() + 1);
    text += declaration;
    text += start;
    text += content;
    text += end;
    text += '\n';
    return text;
}

} // namespace pictavo::document
