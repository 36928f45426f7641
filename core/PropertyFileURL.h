// getFileURL for librevenge properties: binary data answers with the file URL
// of a saved copy of its bytes, every other kind of property with nothing.
#pragma once

#include <optional>
#include <string>

namespace librevenge {
class RVNGProperty;
}

namespace pictavo {

// sender is the conversion on whose behalf the image is saved; it becomes the
// sender of the image-saved notification.
std::optional<std::string> getFileURL(const librevenge::RVNGProperty& property, const void* sender = nullptr);

// Whether the property holds binary data (and so should have given a file URL).
bool isBinaryDataProperty(const librevenge::RVNGProperty& property);

} // namespace pictavo
