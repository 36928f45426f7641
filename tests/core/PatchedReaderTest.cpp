// What our build of libcdr reads that Debian's libcdr 0.1.6 drops, checked on sample drawings that show
// it: cut-out photographs keep their transparency, and a photograph in a PowerClip frame comes with the
// frame's outline as its clip.
#include "core/BinaryDataProperty.h"
#include "images/BmpDecoder.h"
#include "svg/RVNGSVGDrawingGenerator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace pictavo;

namespace {

#define REQUIRE_PATCHED_READER(name)                                                                         \
    if (testsupport::corpusFolder().empty())                                                                 \
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;                                  \
    if (!std::filesystem::exists(testsupport::corpusFolder() / name))                                        \
    GTEST_SKIP() << name << " is not among the sample drawings"

// A drawing read by libcdr into our page writer: the pages, and every image it handed over.
struct Read {
    bool parsed = false;
    std::vector<std::string> pages;
    std::vector<RgbaImage> images;
};

Read readDrawing(const std::string& name) {
    Read read;
    librevenge::RVNGStringVector pages;
    {
        DrawingSVG::RVNGSVGDrawingGenerator writer(
            pages, "", [&read](const librevenge::RVNGProperty& property) {
                librevenge::RVNGBinaryData holder;
                const unsigned char* bytes = nullptr;
                std::size_t size = 0;
                if (BinaryDataProperty::bytes(property, holder, bytes, size)) {
                    std::string error;
                    read.images.push_back(BmpDecoder::decode(bytes, size, error));
                }
                return std::optional<std::string>("file:///tmp/image" + std::to_string(read.images.size()) +
                                                  ".bmp");
            });
        const std::string path = (testsupport::corpusFolder() / name).string();
        librevenge::RVNGFileStream stream(path.c_str());
        read.parsed = libcdr::CDRDocument::parse(&stream, &writer);
    }
    for (unsigned i = 0; i < pages.size(); ++i)
        read.pages.emplace_back(pages[i].cstr());
    return read;
}

// How many pixels of the image are fully transparent and how many fully opaque.
std::pair<std::size_t, std::size_t> transparentAndOpaque(const RgbaImage& image) {
    std::size_t transparent = 0, opaque = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        transparent += image.pixels[i] == 0;
        opaque += image.pixels[i] == 255;
    }
    return {transparent, opaque};
}

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

} // namespace

// The cut-out photographs of the poster (two bitmaps, one placed twice): each keeps its opacity per pixel, transparent around the
// figure and opaque on it, where Debian's libcdr hands over opaque rectangles.
TEST(PatchedReader, CutOutPhotographsKeepTheirTransparency) {
    const char* const name = "4reaff+about-something__9e5418989b.cdr";
    REQUIRE_PATCHED_READER(name);
    const Read read = readDrawing(name);
    ASSERT_TRUE(read.parsed);
    ASSERT_EQ(read.images.size(), 3u);
    for (const RgbaImage& image : read.images) {
        ASSERT_GT(image.width, 0);
        const auto [transparent, opaque] = transparentAndOpaque(image);
        const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
        EXPECT_GT(transparent, pixels / 10) << image.width << "x" << image.height;
        EXPECT_GT(opaque, pixels / 50) << image.width << "x" << image.height;
    }
}

// The photograph of the banner sits in a PowerClip frame: it is drawn, inside a group clipped by the
// frame's outline.
TEST(PatchedReader, PowerClipContentsAreDrawnClippedByTheirFrame) {
    const char* const name = "oneight2+uniga__e63ae68df1.cdr";
    REQUIRE_PATCHED_READER(name);
    const Read read = readDrawing(name);
    ASSERT_TRUE(read.parsed);
    ASSERT_EQ(read.pages.size(), 1u);
    const std::string& page = read.pages[0];
    EXPECT_EQ(count(page, "<clipPath id=\"clip1\""), 1u);
    EXPECT_EQ(count(page, "clip-path=\"url(#clip1)\""), 1u);
    // The logo and the photograph; the photograph is drawn after the clip starts.
    EXPECT_EQ(count(page, "<image "), 2u);
    EXPECT_LT(page.find("clip-path=\"url(#clip1)\""), page.rfind("<image "));
    ASSERT_EQ(read.images.size(), 2u);
    // The same drawing, the same page.
    EXPECT_EQ(readDrawing(name).pages, read.pages);
}
