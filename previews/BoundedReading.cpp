/*
 * Collects a stream's remaining bytes in pieces of up to 64 KiB, stopping before the piece that
 * would pass the bound.
 */
#include "previews/BoundedReading.h"

namespace pictavo {

bool readUpTo(librevenge::RVNGInputStream& stream, std::size_t most, std::string& bytes) {
    bytes.clear();
    while (!stream.isEnd()) {
        unsigned long got = 0;
        const unsigned char* data = stream.read(64 * 1024, got);
        if (!data || got == 0)
            break;
        // The subtraction cannot wrap, since bytes never grows beyond most.
        if (got > most - bytes.size())
            return false;
        bytes.append(reinterpret_cast<const char*>(data), got);
    }
    return true;
}

} // namespace pictavo
