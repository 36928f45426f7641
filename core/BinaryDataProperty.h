// The bytes of a librevenge binary-data property (a bitmap the parser hands over), without a Base64 round
// trip where that can be avoided: drawings carry many megabytes of images.
#pragma once

#include <librevenge/librevenge.h>

#include <cstddef>

namespace pictavo {

class BinaryDataProperty {
  public:
    // Whether the property holds binary data.
    static bool isBinaryData(const librevenge::RVNGProperty& property);

    // Points bytes and size at the property's data: in place where librevenge's layout is the one we
    // expect, else decoded into holder (which must then outlive the use of bytes). False for other kinds
    // of property.
    static bool bytes(const librevenge::RVNGProperty& property, librevenge::RVNGBinaryData& holder,
                      const unsigned char*& bytes, std::size_t& size);
};

} // namespace pictavo
