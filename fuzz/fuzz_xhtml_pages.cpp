// The pages of a converted text (the XHTML a worker sends), lifted out as the view draws them.
#include "document/XhtmlPages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<pictavo::document::SvgPageSource> pages;
    std::string error;
    (void)pictavo::document::XhtmlPages::extract(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 pages, error);
    return 0;
}
