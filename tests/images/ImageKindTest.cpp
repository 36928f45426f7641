// The kinds of image the store keeps, told by their first bytes; everything else a worker might send is
// refused before it reaches a decoder.
#include "images/ImageKind.h"

#include <gtest/gtest.h>

#include <string>

using pictavo::imageKindOf;

namespace {

// Zeroed bytes with the BMP magic and, at byte 14, the information header's size, which follows
// the 14-byte file header. The size field is four bytes, little-endian; setting its lowest byte is
// enough for sizes up to 255. A whole header needs 14 + infoSize bytes, so 54 for a size of 40.
std::string bmpHeader(unsigned char infoSize, std::size_t length) {
    std::string bytes(length, '\0');
    bytes.replace(0, 2, "BM");
    // At 14 bytes or fewer there is no byte 14 to write.
    if (length > 14)
        bytes[14] = static_cast<char>(infoSize);
    return bytes;
}

// The length is given because the text holds zero bytes, at which a plain C string would end. It
// counts 8 bytes of signature, 4 of chunk length (13) and 4 of chunk type.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);

} // namespace

// Many refused cases are an accepted one cut or changed. A PNG needs its whole IHDR: 16 bytes of
// start, 13 of data and 4 of checksum, hence the 17 added, while 10 fall short. A BMP with a
// 40-byte header passes at 54 bytes and fails at 40. For SVG the root element decides: an svg
// inside html does not count, and the ">" inside the quoted entity must not end the DOCTYPE.
TEST(ImageKind, TellsEachKindKeptAndRefusesTheRest) {
    const struct {
        const char* what;
        std::string bytes;
        const char* extension; // null: refused
    } cases[] = {
        {"PNG", kPngStart + std::string(17, '\1'), "png"},
        {"JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10), "jpg"},
        {"BMP with BITMAPINFOHEADER", bmpHeader(40, 54), "bmp"},
        {"BMP with BITMAPCOREHEADER", bmpHeader(12, 26), "bmp"},
        {"BMP with BITMAPV5HEADER", bmpHeader(124, 138), "bmp"},
        {"GIF89a", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), "gif"},
        {"GIF87a", std::string("GIF87a\x01\x00\x01\x00\x00\x00\x00", 13), "gif"},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "svg"},
        {"SVG after a prolog",
         "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG "
         "1.1//EN\" \"x.dtd\" [<!ENTITY a \"<b>\">]>\n<svg>",
         "svg"},
        {"SVG with a prefix", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", "svg"},
        {"empty", "", nullptr},
        {"text", "hello, world\n", nullptr},
        {"other XML", "<?xml version=\"1.0\"?><html><svg/></html>", nullptr},
        {"an element that starts like svg", "<svgx/>", nullptr},
        {"unfinished prolog", "<?xml version=\"1.0\"", nullptr},
        {"unfinished comment", "<!-- <svg>", nullptr},
        {"PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8), nullptr},
        {"PNG cut inside IHDR", kPngStart + std::string(10, '\1'), nullptr},
        {"PNG without IHDR first", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(17, '\1'),
         nullptr},
        {"JPEG start of image alone", std::string("\xff\xd8\xff", 3), nullptr},
        {"BMP magic alone", "BM", nullptr},
        {"BMP cut inside its information header", bmpHeader(40, 40), nullptr},
        {"BMP with an unknown header size", bmpHeader(41, 80), nullptr},
        {"GIF signature alone", "GIF89a", nullptr},
        {"GIF of another version", std::string("GIF90a\x01\x00\x01\x00\x80\x00\x00", 13), nullptr},
        {"shell script", "#!/bin/sh\necho hi\n", nullptr},
        {"ELF",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                     16) +
             std::string(48, '\0'),
         nullptr},
    };
    for (const auto& c : cases) {
        const auto kind = imageKindOf(c.bytes);
        if (!c.extension) {
            EXPECT_FALSE(kind) << c.what << " taken for " << kind->mimeType;
            // A refused case has no extension to compare.
            continue;
        }
        // Fatal on failure, because the next line reads through the result.
        ASSERT_TRUE(kind) << c.what;
        EXPECT_STREQ(kind->extension, c.extension) << c.what;
    }
}

// The results are read without a check, so each input must be one that is accepted; a refused one
// would break the test itself. The JPEG shows that six bytes are enough, without the JFIF name.
TEST(ImageKind, EachBitmapKindNamesTheOneLoaderThatReadsIt) {
    EXPECT_STREQ(imageKindOf(kPngStart + std::string(17, '\1'))->pixbufLoader, "png");
    EXPECT_STREQ(imageKindOf(bmpHeader(40, 54))->pixbufLoader, "bmp");
    // The loader's name is "jpeg" where the file extension is "jpg", so neither field can stand in
    // for the other.
    EXPECT_STREQ(imageKindOf(std::string("\xff\xd8\xff\xe0\x00\x10", 6))->pixbufLoader, "jpeg");
    EXPECT_STREQ(imageKindOf(std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13))->pixbufLoader, "gif");
    // SVG is not a bitmap: it is a kept kind, but its loader is null, which callers have to
    // expect.
    EXPECT_EQ(imageKindOf("<svg/>")->pixbufLoader, nullptr);
}
