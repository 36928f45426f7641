// An exported SVG's references to the images beside it, renamed by the parent when their names are taken.
#include "core/ImageReferences.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> from{"Logo-1.png", "Logo 2#.png"};
    static const std::vector<std::string> to{"Logo-1 (2).png", "Logo-3%.png"};
    (void)pictavo::ImageReferences::renamed(std::string_view(reinterpret_cast<const char*>(data), size), from,
                                            to);
    return 0;
}
