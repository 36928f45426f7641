#include "base/FileURL.h"

namespace pictavo {

namespace {
bool keepsAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string fileURLFromPath(std::string_view absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + absolutePath.size());
    // Unsigned, so that the shift below gives 0 to 15 for bytes above 127 too; a space (0x20)
    // becomes %20, and the byte 0xC3 becomes %C3.
    for (unsigned char c : absolutePath) {
        if (keepsAsIs(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::optional<std::string> pathFromFileURL(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    std::string path;
    path.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands: "a%2" stays "a%2",
        // while "a%20b" becomes "a b".
        if (url[i] == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

std::string lastPathComponent(std::string_view pathOrURL) {
    // Trailing slashes go first, so "a/b/" gives "b". A lone "/" is kept by the size check and
    // then gives an empty name.
    while (pathOrURL.size() > 1 && pathOrURL.back() == '/')
        pathOrURL.remove_suffix(1);
    const auto slash = pathOrURL.rfind('/');
    return std::string(slash == std::string_view::npos ? pathOrURL : pathOrURL.substr(slash + 1));
}

} // namespace pictavo
