#include "images/ImageKind.h"

#include <array>
#include <cstdint>

namespace pictavo {

namespace {

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Skips what may come before the root element: white space, the XML declaration and other processing
// instructions, comments and a document type declaration (its internal subset included).
std::string_view afterProlog(std::string_view text) {
    if (text.starts_with("\xef\xbb\xbf"))
        text.remove_prefix(3);
    for (;;) {
        std::size_t i = 0;
        while (i < text.size() && isXmlSpace(text[i]))
            ++i;
        text.remove_prefix(i);
        std::size_t end = std::string_view::npos;
        if (text.starts_with("<?")) {
            end = text.find("?>");
            if (end != std::string_view::npos)
                end += 2;
        } else if (text.starts_with("<!--")) {
            end = text.find("-->", 4);
            if (end != std::string_view::npos)
                end += 3;
        } else if (text.starts_with("<!DOCTYPE")) {
            int depth = 0;
            for (std::size_t k = 9; k < text.size() && end == std::string_view::npos; ++k) {
                if (text[k] == '[')
                    ++depth;
                else if (text[k] == ']')
                    --depth;
                else if (text[k] == '>' && depth <= 0)
                    end = k + 1;
            }
        } else {
            return text;
        }
        if (end == std::string_view::npos)
            return {};
        text.remove_prefix(end);
    }
}

// An SVG document: its root element is svg (with or without a prefix the document declares).
bool isSVG(std::string_view bytes) {
    const std::string_view root = afterProlog(bytes);
    for (const std::string_view name : {std::string_view("<svg"), std::string_view("<svg:svg")})
        if (root.starts_with(name) && root.size() > name.size() &&
            (isXmlSpace(root[name.size()]) || root[name.size()] == '>' || root[name.size()] == '/'))
            return true;
    return false;
}

// A Windows bitmap file: its 14-byte file header, then an information header of one of the sizes the
// format has had, whole.
bool isBMP(std::string_view bytes) {
    constexpr std::array<std::uint32_t, 7> kInfoSizes{12, 40, 52, 56, 64, 108, 124};
    if (bytes.size() < 18 || !bytes.starts_with("BM"))
        return false;
    const std::uint32_t infoSize = littleEndian32(bytes, 14);
    for (const std::uint32_t size : kInfoSizes)
        if (size == infoSize)
            return bytes.size() >= 14 + std::size_t(size);
    return false;
}

// The signature, then the IHDR chunk that must come first, whole.
bool isPNG(std::string_view bytes) {
    return bytes.size() >= 8 + 8 + 13 + 4 && bytes.starts_with("\x89PNG\r\n\x1a\n") &&
           bytes.substr(12, 4) == "IHDR";
}

// Start of image, then the first marker with its segment length.
bool isJPEG(std::string_view bytes) {
    return bytes.size() >= 6 && bytes.starts_with("\xff\xd8\xff") && bytes[3] != '\0';
}

// The signature and the logical screen descriptor.
bool isGIF(std::string_view bytes) {
    return bytes.size() >= 13 && (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"));
}

} // namespace

std::optional<ImageKind> imageKindOf(std::string_view bytes) {
    if (isPNG(bytes))
        return ImageKind{"image/png", "png", "png"};
    if (isJPEG(bytes))
        return ImageKind{"image/jpeg", "jpg", "jpeg"};
    if (isBMP(bytes))
        return ImageKind{"image/bmp", "bmp", "bmp"};
    if (isGIF(bytes))
        return ImageKind{"image/gif", "gif", "gif"};
    if (isSVG(bytes))
        return ImageKind{"image/svg+xml", "svg", nullptr};
    return std::nullopt;
}

} // namespace pictavo
