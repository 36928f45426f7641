// PNG: the page previews ZIP drawings store and the thumbnails a child hands back.
#include "images/PngDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const pictavo::RgbaImage image =
        pictavo::PngDecoder::decode(data, size, 2048, std::size_t(2048) * 2048, error);
    (void)image;
    return 0;
}
