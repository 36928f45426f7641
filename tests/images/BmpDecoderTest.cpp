// The bitmaps libcdr hands over, decoded without an image library: row order, row padding, palettes and
// masks, and damaged headers refused rather than read past.
#include "images/BmpDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using pictavo::BmpDecoder;
using pictavo::RgbaImage;

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 255;
}

// A BMP with a 40-byte header (plus masks or palette) and the given rows, stored as given (bottom row first
// unless topDown).
Bytes bmp(int width, int height, int bits, std::uint32_t compression, const Bytes& extra,
          const std::vector<Bytes>& rows, bool topDown = false) {
    const std::size_t offset = 14 + 40 + extra.size();
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<std::uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, compression);
    std::copy(extra.begin(), extra.end(), b.begin() + 54);
    for (Bytes row : rows) {
        while (row.size() % 4)
            row.push_back(0);
        b.insert(b.end(), row.begin(), row.end());
    }
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// As 0xAARRGGBB, for readable expectations.
std::uint32_t pixelAt(const RgbaImage& image, int x, int y) {
    const unsigned char* p = image.pixels.data() + 4 * (static_cast<std::size_t>(y) * image.width + x);
    return static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
}

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;

} // namespace

// Three by two pixels: red green blue on top, white blue green below. Three pixels make rows that need
// padding at 24 bits; the bottom row comes first in the file unless the height is negative.
TEST(BmpDecoderTest, EveryDepthGivesTheSamePixels) {
    const Bytes palette = {0,   0, 255, 0, 0,   255, 0,   0,
                           255, 0, 0,   0, 255, 255, 255, 0};                         // red green blue white
    const Bytes masks = {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0, 0, 0, 0xff}; // RGB and alpha
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"24-bit",
         bmp(3, 2, 24, 0, {}, {{255, 255, 255, 255, 0, 0, 0, 255, 0}, {0, 0, 255, 0, 255, 0, 255, 0, 0}})},
        {"24-bit top-down",
         bmp(3, 2, 24, 0, {}, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 255, 0, 0, 0, 255, 0}},
             true)},
        {"32-bit, fourth byte ignored",
         bmp(3, 2, 32, 0, {},
             {{255, 255, 255, 0, 255, 0, 0, 7, 0, 255, 0, 0}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}})},
        {"32-bit with masks", bmp(3, 2, 32, 3, masks,
                                  {{255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255},
                                   {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255}})},
        {"8-bit palette", bmp(3, 2, 8, 0, palette, {{3, 2, 1}, {0, 1, 2}})},
        {"4-bit palette", bmp(3, 2, 4, 0, palette, {{0x32, 0x10}, {0x01, 0x20}})},
    };
    for (const Case& c : cases) {
        std::string error;
        const RgbaImage image = BmpDecoder::decode(c.file.data(), c.file.size(), error);
        ASSERT_TRUE(image.isWhole()) << c.name << ": " << error;
        EXPECT_EQ(image.width, 3) << c.name;
        EXPECT_EQ(image.height, 2) << c.name;
        const std::uint32_t expected[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlue, kGreen}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixelAt(image, x, y), expected[y][x]) << c.name << " at " << x << "," << y;
    }
}

TEST(BmpDecoderTest, HalfTransparentPixelsKeepTheirColour) {
    const Bytes masks = {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0, 0, 0, 0xff};
    const Bytes file = bmp(1, 1, 32, 6, masks, {{0, 0, 255, 128}}); // red at half opacity, BI_ALPHABITFIELDS
    std::string error;
    const RgbaImage image = BmpDecoder::decode(file.data(), file.size(), error);
    ASSERT_TRUE(image.isWhole()) << error;
    EXPECT_EQ(pixelAt(image, 0, 0), 0x80ff0000u);
}

TEST(BmpDecoderTest, DamagedOrUnsupportedFilesAreRefused) {
    const Bytes good = bmp(3, 2, 24, 0, {}, {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}});
    auto with = [&](std::size_t at, std::uint32_t value, bool wide = true) {
        Bytes b = good;
        wide ? put32(b, at, value) : put16(b, at, value);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
        {"header cut short", Bytes(good.begin(), good.begin() + 40)},
        {"not a BMP", with(0, 0x4e50)},
        {"run-length compressed", with(30, 1)},
        {"zero width", with(18, 0)},
        {"wider than cairo paints", with(18, 40000)},
        {"taller than the file holds", with(22, 30000)},
        {"pixel offset beyond the end", with(10, 0x7fffffff)},
        {"unknown depth", with(28, 12, false)},
    };
    for (const Case& c : cases) {
        std::string error;
        const RgbaImage image = BmpDecoder::decode(c.file.data(), c.file.size(), error);
        EXPECT_TRUE(image.isNull()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}
