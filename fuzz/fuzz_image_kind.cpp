// The kind of an image's bytes, as the parent tells it before it saves what a worker sent.
#include "images/ImageKind.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)pictavo::imageKindOf(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
