/*
 * Turns the bytes of an uncompressed bitmap into R, G, B, A rows stored from the top down.
 * decode() first checks the headers, size, masks, depth and length of the pixel data, and
 * allocates the image only once these have passed. Each pixel is then packed by rgba(), with its
 * colours taken from the palette, the file's bytes or the Channel masks, and written by put().
 * Each refusal sets error and returns a null image.
 */
#include "images/BmpDecoder.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace pictavo {

namespace {

constexpr std::uint32_t kRGB = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
// The top byte is widened before the shift, since as an int it could move into the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel through its mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // The mask's lowest set bit gives the shift, and the mask moved down by it gives the largest
    // value. For 0x7c00 these are 10 and 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (!mask)
            return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        // An absent mask reads as 255, which makes pixels without an alpha mask opaque and keeps
        // the division away from a max of 0.
        if (!mask)
            return 255;
        return ((pixel & mask) >> shift) * 255 / max;
    }
};

// Packed as alpha, blue, green, red from the high byte down; put() lays it out as R, G, B, A.
std::uint32_t rgba(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (b << 16) | (g << 8) | r;
}

void put(unsigned char* row, std::int64_t x, std::uint32_t pixel) {
    unsigned char* p = row + 4 * x;
    p[0] = pixel & 0xff;
    p[1] = (pixel >> 8) & 0xff;
    p[2] = (pixel >> 16) & 0xff;
    p[3] = pixel >> 24;
}

} // namespace

RgbaImage BmpDecoder::decode(const unsigned char* bytes, std::size_t size, std::string& error) {
    // The file header (14 bytes) and at least the 40-byte information header.
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a BMP image";
        return {};
    }
    const std::uint32_t pixelOffset = le32(bytes + 10);
    const std::uint32_t headerSize = le32(bytes + 14);
    if (headerSize < 40 || 14 + std::size_t(headerSize) > size) {
        error = "unsupported BMP header";
        return {};
    }
    const unsigned char* info = bytes + 14;
    // Both sides are signed 32-bit values held in 64 bits, so negating the lowest possible height
    // and multiplying the sides cannot overflow. A negative height marks rows stored from the top
    // down.
    const std::int64_t width = static_cast<std::int32_t>(le32(info + 4));
    const std::int64_t rawHeight = static_cast<std::int32_t>(le32(info + 8));
    const std::uint32_t bits = le16(info + 14);
    const std::uint32_t compression = le32(info + 16);
    std::uint32_t paletteSize = le32(info + 32);
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<std::size_t>(width * height) > kMaxPixels) {
        error = "BMP image of unsupported size";
        return {};
    }

    // The layouts used when the file brings no masks: eight bits per colour, or five for 16-bit
    // pixels.
    std::uint32_t redMask = 0x00ff0000, greenMask = 0x0000ff00, blueMask = 0x000000ff, alphaMask = 0;
    if (bits == 16) {
        redMask = 0x7c00;
        greenMask = 0x03e0;
        blueMask = 0x001f;
    }
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bits != 16 && bits != 32) {
            error = "unsupported BMP compression";
            return {};
        }
        // The masks follow a 40-byte header, or sit inside a longer one.
        if (14 + 40 + 12 > size) {
            error = "truncated BMP header";
            return {};
        }
        redMask = le32(info + 40);
        greenMask = le32(info + 44);
        blueMask = le32(info + 48);
        if (compression == kAlphaBitFields || headerSize >= 56)
            alphaMask = 14 + 56 <= size ? le32(info + 52) : 0;
    } else if (compression != kRGB) {
        error = "compressed BMP images are not supported";
        return {};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported BMP depth";
        return {};
    }

    // The palette, for the indexed depths: BGR0 entries after the headers (and the masks of a 40-byte one).
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        // A count of 0 means a full palette, and a count too large for the depth is cut to it: at
        // 4 bits both give 16.
        if (paletteSize == 0 || paletteSize > (1u << bits))
            paletteSize = 1u << bits;
        const std::size_t start = 14 + std::size_t(headerSize);
        // Filled with opaque black to the full size of the depth, so any index a pixel can hold
        // has an entry even when the file's palette is short or cut off.
        palette.assign(std::size_t(1) << bits, 0xff000000);
        for (std::uint32_t i = 0; i < paletteSize && start + 4 * (i + 1) <= size; ++i) {
            const unsigned char* entry = bytes + start + 4 * i;
            palette[i] = rgba(255, entry[2], entry[1], entry[0]);
        }
    }

    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31)
    // / 32 = 4 words, or 16 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is checked first so that the subtraction cannot wrap; after this the row loops
    // need no bounds checks of their own.
    if (pixelOffset > size || rowBytes * static_cast<std::size_t>(height) > size - pixelOffset) {
        error = "truncated BMP image";
        return {};
    }

    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    unsigned char* out = image.pixels.data();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const Channel red(redMask), green(greenMask), blue(blueMask), alpha(alphaMask);
    for (std::int64_t y = 0; y < height; ++y) {
        const unsigned char* row = bytes + pixelOffset + rowBytes * static_cast<std::size_t>(y);
        // A bottom-up file stores its last row first, so row 0 of the file goes to height - 1.
        const std::int64_t outY = topDown ? y : height - 1 - y;
        unsigned char* target = out + static_cast<std::size_t>(outY) * stride;
        switch (bits) {
        case 24:
            // The file stores blue first, hence the reversed indices.
            for (std::int64_t x = 0; x < width; ++x, row += 3)
                put(target, x, rgba(255, row[2], row[1], row[0]));
            break;
        case 32:
            for (std::int64_t x = 0; x < width; ++x, row += 4) {
                const std::uint32_t pixel = le32(row);
                put(target, x, rgba(alpha(pixel), red(pixel), green(pixel), blue(pixel)));
            }
            break;
        case 16:
            for (std::int64_t x = 0; x < width; ++x, row += 2) {
                const std::uint32_t pixel = le16(row);
                put(target, x, rgba(255, red(pixel), green(pixel), blue(pixel)));
            }
            break;
        default: {
            const unsigned perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1;
            for (std::int64_t x = 0; x < width; ++x) {
                const unsigned byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with
                // shift 4, and x = 3 the same byte with shift 0.
                const unsigned shift = 8 - bits * (1 + x % perByte);
                put(target, x, palette[(byte >> shift) & mask]);
            }
        }
        }
    }
    return image;
}

} // namespace pictavo
