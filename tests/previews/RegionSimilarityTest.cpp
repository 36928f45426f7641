// The region comparison that decides the conversion check: content missing, drawn elsewhere or in other
// colours falls below the check's threshold; what the authoring application only draws differently (text as
// grey bars, hairlines thickened, a shift of a pixel or two, a blue mixed a little otherwise) does not.
#include "previews/RegionSimilarity.h"
#include "previews/PreviewCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace pictavo;

namespace {

constexpr int kWidth = 181, kHeight = 256; // an A4 page's preview

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kBlack{0, 0, 0}, kBlue{20, 40, 140}, kViolet{50, 45, 145}, kYellow{240, 220, 20},
    kGrey{185, 185, 185}; // about the ink of the text it stands for

class Picture {
  public:
    Picture() {
        m_image.width = kWidth;
        m_image.height = kHeight;
        m_image.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
    }
    Picture& fill(int x, int y, int w, int h, Rgb c) {
        return paint(x, y, w, h, c, [](int, int) { return true; });
    }
    // Lines of "glyphs": one-pixel strokes every other column, as small black text shows at this size.
    Picture& text(int x, int y, int w, int h) {
        return paint(x, y, w, h, kBlack, [](int px, int py) { return px % 3 == 0 && py % 4 != 3; });
    }
    Picture& transparentCorner() {
        for (std::size_t i = 3; i < 40 * 4; i += 4)
            m_image.pixels[i] = 0; // composited onto white: the same as white
        return *this;
    }
    const RgbaImage& image() const { return m_image; }

  private:
    Picture& paint(int x, int y, int w, int h, Rgb c, const std::function<bool(int, int)>& inked) {
        for (int py = y; py < y + h && py < kHeight; ++py)
            for (int px = x; px < x + w && px < kWidth; ++px)
                if (inked(px, py)) {
                    std::uint8_t* p = &m_image.pixels[(static_cast<std::size_t>(py) * kWidth + px) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = 255;
                }
        return *this;
    }
    RgbaImage m_image;
};

// A page with a heading, a paragraph, a logo and a frame of hairlines, as a faithful conversion draws it.
Picture page() {
    return Picture()
        .text(20, 20, 140, 12)
        .text(20, 60, 140, 60)
        .fill(60, 150, 60, 40, kBlue)
        .fill(10, 240, 160, 1, kBlack);
}

} // namespace

TEST(RegionSimilarity, LostContentFallsBelowTheThresholdAndRedrawnContentDoesNot) {
    struct Case {
        std::string what;
        Picture ours, preview;
        bool incomplete;
    };
    const std::vector<Case> cases = {
        {"the same page", page(), page(), false},
        {"transparent pixels are white", page(), page().transparentCorner(), false},
        {"text drawn as grey bars", page(), Picture(page()).fill(20, 60, 140, 60, kGrey), false},
        {"a hairline thickened", page(), Picture(page()).fill(10, 239, 160, 3, kBlack), false},
        {"shifted by two pixels", page(),
         Picture()
             .text(22, 22, 140, 12)
             .text(22, 62, 140, 60)
             .fill(62, 152, 60, 40, kBlue)
             .fill(10, 242, 160, 1, kBlack),
         false},
        {"a blue mixed otherwise", page(), Picture(page()).fill(60, 150, 60, 40, kViolet), false},
        {"a photograph in a corner lost", page(), Picture(page()).fill(110, 200, 70, 56, kYellow), true},
        {"a fill lost", Picture(page()).fill(60, 150, 60, 40, {255, 255, 255}), page(), true},
        {"a fill drawn in another colour", Picture(page()).fill(60, 150, 60, 40, kYellow), page(), true},
        {"a box drawn black over the page", Picture(page()).fill(0, 0, 181, 120, kBlack), page(), true},
        {"the paragraph set elsewhere",
         Picture().text(20, 20, 140, 12).text(20, 130, 140, 60).fill(60, 200, 60, 40, kBlue), page(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RegionComparison result = compareRegions(c.ours.image(), c.preview.image());
        EXPECT_EQ(result.similarity < PreviewCheck::kThreshold, c.incomplete) << result.similarity;
        EXPECT_EQ(result.lost.size(), static_cast<std::size_t>(result.columns) * result.rows);
    }
}

TEST(RegionSimilarity, EmptyAndMismatchedPictures) {
    // Nothing on either page: nothing lost.
    EXPECT_EQ(compareRegions(Picture().image(), Picture().image()).similarity, 1);
    // A page with content where the preview has none, and the reverse, lose all of it.
    EXPECT_EQ(compareRegions(Picture().fill(0, 0, 90, 128, kBlue).image(), Picture().image()).similarity, 0);
    EXPECT_EQ(compareRegions(Picture().image(), Picture().fill(0, 0, 90, 128, kBlue).image()).similarity, 0);
    // Pictures that cannot be compared.
    RgbaImage other;
    other.width = kWidth + 1;
    other.height = kHeight;
    other.pixels.assign(static_cast<std::size_t>(other.width) * other.height * 4, 255);
    EXPECT_EQ(compareRegions(Picture().image(), other).similarity, 0);
    RgbaImage cut = Picture().image();
    cut.pixels.pop_back();
    EXPECT_EQ(compareRegions(cut, Picture().image()).similarity, 0);
    // Tiny pictures still make a grid.
    RgbaImage dot;
    dot.width = dot.height = 1;
    dot.pixels = {0, 0, 0, 255};
    const RegionComparison one = compareRegions(dot, dot);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.similarity, 1);
}

TEST(RegionSimilarity, ThePreviewsFrameRoundThePageIsNotContent) {
    // At the size the check compares (128 px, four pixels to a cell) a one-pixel line darkens a cell by
    // a quarter: the right and bottom edge lines some stored previews draw round the page would count as
    // lost, a band inside the page still does.
    const auto blank = [] {
        RgbaImage image;
        image.width = 90;
        image.height = 128;
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 255);
        return image;
    };
    const auto line = [](RgbaImage& image, int x, int y, int w, int h) {
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                for (int c = 0; c < 3; ++c)
                    image.pixels[(static_cast<std::size_t>(py) * image.width + px) * 4 + c] = 0;
    };
    RgbaImage framed = blank();
    line(framed, framed.width - 1, 0, 1, framed.height);
    line(framed, 0, framed.height - 1, framed.width, 1);
    EXPECT_EQ(compareRegions(blank(), framed).similarity, 1);
    EXPECT_EQ(compareRegions(framed, blank()).similarity, 1);

    RgbaImage band = blank();
    line(band, 0, band.height - 3, band.width, 2);
    EXPECT_LT(compareRegions(blank(), band).similarity, PreviewCheck::kThreshold);
}
