// Reading what a drawing file holds besides its drawing (its stored pictures, its metadata) with bounds:
// little-endian numbers, and a stream's bytes only up to a most.
#pragma once

#include <librevenge-stream/librevenge-stream.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pictavo {

inline std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// At most most bytes from where stream is; false when it holds more (bytes then has no more than most) or
// cannot be read.
bool readUpTo(librevenge::RVNGInputStream& stream, std::size_t most, std::string& bytes);

} // namespace pictavo
