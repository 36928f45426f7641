// The pictures a drawing stores of its pages: ZIP members and RIFF display chunks, read from the file.
#include "previews/StoredPreviews.h"

#include <librevenge-stream/librevenge-stream.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    librevenge::RVNGStringStream stream(data, static_cast<unsigned>(size));
    const pictavo::StoredPreviews previews(stream);
    for (int page = 1; page <= 3; ++page)
        (void)previews.page(page);
    return 0;
}
