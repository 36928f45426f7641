// Windows bitmaps: the images libcdr hands over and the page previews ZIP drawings store.
#include "images/BmpDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const pictavo::RgbaImage image = pictavo::BmpDecoder::decode(data, size, error);
    (void)image;
    return 0;
}
