/*
 * Turns a property's binary data into an image file in the shared store and answers with its URL.
 */
#include "core/PropertyFileURL.h"

#include "core/BinaryDataProperty.h"
#include "core/TMPManager.h"

namespace pictavo {

bool isBinaryDataProperty(const librevenge::RVNGProperty& property) {
    return BinaryDataProperty::isBinaryData(property);
}

std::optional<std::string> getFileURL(const librevenge::RVNGProperty& property, const void* sender) {
    librevenge::RVNGBinaryData holder;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!BinaryDataProperty::bytes(property, holder, bytes, size))
        return std::nullopt;
    // Also empty when the store refuses the bytes as no known image kind or cannot write them.
    return TMPManager::sharedManager().saveImage(bytes, size, sender);
}

} // namespace pictavo
