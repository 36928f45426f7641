/*
 * Replaces images shown at least twice by use elements that share one definition. count() tallies
 * the places of each image in m_places; rewrite() and definitions() then read that tally, so every
 * text must be counted before either runs, or a use could point at an id that is not defined. Both
 * passes choose tags through placeOf, which keeps them in agreement. The references in m_images
 * must also be chosen by then, because both outputs contain them.
 */
#include "document/ImageUses.h"

#include "base/XmlStartTags.h"
#include "document/SvgPageSource.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace pictavo::document {

namespace {

constexpr std::string_view kIdPrefix = "pictavo-image-";

// A missing attribute gives absent, while an unreadable one gives nothing: "12.5px" is 12.5, but
// "50%" and an empty value are refused. The finite check is needed because from_chars accepts
// "inf" and "nan".
std::optional<double> plainNumber(const XmlAttribute* attribute, double absent) {
    if (!attribute)
        return absent;
    std::string_view text = attribute->value;
    if (text.ends_with("px"))
        text.remove_suffix(2);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A place an image is shown where a use of the unit square draws the same: an empty image element with
// nothing but its frame, a transform, the stretch to the frame and the reference to one of the images.
struct Place {
    std::size_t image = 0;
    double x = 0, y = 0, width = 0, height = 0;
    // Both pointers lead into the tag's attributes, so a Place must not outlive its tag.
    const XmlAttribute* transform = nullptr;
    const XmlAttribute* href = nullptr;
};

std::optional<Place> placeOf(const XmlStartTag& tag, const ImageExport& images) {
    if (tag.localName() != "image" || !tag.empty)
        return std::nullopt;
    Place place;
    for (const auto& a : tag.attributes) {
        if (a.name == "xlink:href" || a.name == "href") {
            place.href = &a;
        } else if (a.name == "transform") {
            place.transform = &a;
        } else if (a.name == "preserveAspectRatio") {
            if (a.value != "none")
                return std::nullopt;
        } else if (a.name != "x" && a.name != "y" && a.name != "width" && a.name != "height") {
            // Any other attribute, such as a clip-path or an id, would be lost in the use element,
            // so the image stays as it is.
            return std::nullopt;
        }
    }
    // Without the attribute SVG keeps the bitmap's proportions, which a stretched unit square
    // would not reproduce.
    if (!place.href || !tag.attribute("preserveAspectRatio"))
        return std::nullopt;
    const std::size_t* image = images.imageOf(place.href->value);
    const auto x = plainNumber(tag.attribute("x"), 0), y = plainNumber(tag.attribute("y"), 0);
    // The -1 makes a missing width or height fail the area test below.
    const auto width = plainNumber(tag.attribute("width"), -1);
    const auto height = plainNumber(tag.attribute("height"), -1);
    // An image with no area draws nothing, and a scale by zero is not something every tool takes.
    if (!image || !x || !y || !width || !height || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    place.image = *image;
    place.x = *x;
    place.y = *y;
    place.width = *width;
    place.height = *height;
    return place;
}

} // namespace

std::string ImageUses::id(std::size_t index) {
    return std::string(kIdPrefix) + std::to_string(index + 1);
}

void ImageUses::count(std::string_view text) {
    forEachStartTag(text, [&](const XmlStartTag& tag) {
        if (const auto place = placeOf(tag, m_images))
            ++m_places[place->image];
    });
}

std::string ImageUses::rewrite(std::string_view text) const {
    std::string out;
    std::size_t copied = 0;
    forEachStartTag(text, [&](const XmlStartTag& tag) {
        const auto place = placeOf(tag, m_images);
        if (!place)
            return;
        const auto it = m_places.find(place->image);
        // A skipped tag is not lost: copied stays put, so the next copied stretch includes it and
        // m_images.rewrite changes its reference.
        if (it == m_places.end() || it->second < 2)
            return;
        out += m_images.rewrite(text.substr(copied, tag.begin - copied));
        out += '<';
        // The tag's own prefix and href name are reused, so both stay bound to namespaces the
        // document already declares.
        out += tag.prefix();
        out += "use ";
        out += place->href->name;
        out += "=\"#" + id(place->image) + "\" transform=\"";
        if (place->transform) {
            out += place->transform->value;
            out += ' ';
        }
        // The rightmost transform applies first, so the unit square is scaled, then moved, and the
        // image's own transform still acts outermost. With x 10, y 20, width 100 and height 50,
        // the corner (1, 1) lands on (110, 70).
        out += "translate(" + SvgPageSource::formatLength(place->x) + " " +
               SvgPageSource::formatLength(place->y) + ") scale(" +
               SvgPageSource::formatLength(place->width) + " " + SvgPageSource::formatLength(place->height) +
               ")\"/>";
        copied = tag.end;
    });
    out += m_images.rewrite(text.substr(copied));
    return out;
}

std::string ImageUses::definitions() const {
    std::string out;
    for (const auto& [image, places] : m_places) {
        if (places < 2)
            continue;
        // Opened only at the first shared image, so the result is empty when there is none. It
        // declares both namespaces itself and does not depend on those around it.
        if (out.empty())
            out =
                "<defs xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
        out += "<image id=\"" + id(image) +
               "\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"" +
               escapeXmlAttribute(m_images.reference(image)) + "\"/>\n";
    }
    if (!out.empty())
        out += "</defs>\n";
    return out;
}

} // namespace pictavo::document
