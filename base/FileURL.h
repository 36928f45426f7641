// file:// URLs for local paths, in the one text form the whole program uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

// "file://" followed by the absolute path, every byte outside the unreserved
// set and "/" percent-encoded (so the text is also safe inside XML attributes).
std::string fileURLFromPath(std::string_view absolutePath);

// The path of a file:// URL, percent-decoded; nothing for other URLs.
std::optional<std::string> pathFromFileURL(std::string_view url);

// The last component of a path or URL text ("a/b/c.bmp" gives "c.bmp").
std::string lastPathComponent(std::string_view pathOrURL);

} // namespace pictavo
