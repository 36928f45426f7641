// Lettering set along a circle, as the round stamps of the sample drawings hold it.
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

using namespace pictavo;
using namespace pictavo::convert;


// Converts the drawing to SVG pages and tells whether a string is set on a path from the nearest
// opening and closing textPath tags before it.
TEST(TextAlongPath, StampLetteringFollowsItsCircle) {
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string()};
    options.svgPages = true;
    const FileOutcome outcome = testsupport::inThisProcess().convertFile(
        (testsupport::corpusFolder() / "sherdhan+design__1124102551.cdr").string(), options);
    ASSERT_TRUE(outcome.converted) << outcome.error;
    const std::string page = testsupport::readFile(folder.path() / "sherdhan+design__1124102551-p1.svg");
    std::string message;
    EXPECT_TRUE(testsupport::isWellFormedXML(page, &message)) << message;
    // Four of its seven texts run round the stamp's circle; the other three stay straight.
    for (const char* id : {"textpath1", "textpath2", "textpath3", "textpath4"})
        EXPECT_NE(page.find(std::string("href=\"#") + id + "\""), std::string::npos) << id;
    EXPECT_EQ(page.find("textpath5"), std::string::npos);
    const std::size_t gelombang = page.find("GELOMBANG II KLOTER 17");
    ASSERT_NE(gelombang, std::string::npos);
    // With no opening tag before the lettering rfind gives npos, the largest value, and this
    // fails.
    EXPECT_LT(page.rfind("<textPath", gelombang), gelombang);
    // The nearest opening tag must come after the nearest closing one, so the element is still
    // open at the lettering. With no earlier closing tag, npos + 1 wraps to 0 and the comparison
    // still holds.
    EXPECT_GT(page.rfind("<textPath", gelombang), page.rfind("</textPath>", gelombang) + 1);
    const std::size_t straight = page.find("AL-FATAH");
    ASSERT_NE(straight, std::string::npos);
    EXPECT_LT(page.rfind("</textPath>", straight), page.rfind("<text x=", straight));
}

// Converts the same drawing to PNG and counts red pixels in bands along the image's edges.
TEST(TextAlongPath, StampLetteringIsPaintedRoundItsCircle) {
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string()};
    options.format = OutputFormat::PNG;
    const FileOutcome outcome = testsupport::inThisProcess().convertFile(
        (testsupport::corpusFolder() / "sherdhan+design__1124102551.cdr").string(), options);
    ASSERT_TRUE(outcome.converted) << outcome.error;
    cairo_surface_t* image =
        cairo_image_surface_create_from_png((folder.path() / "sherdhan+design__1124102551.png").c_str());
    // Cairo reports a failed load through the surface's status, not a null pointer, so this comes
    // before the pixels are read.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // The red lettering runs over the top of the ring and down both its sides, beyond the circle's line.
    auto redIn = [&](double left, double top, double right, double bottom) {
        int count = 0;
        // Fractions become pixel bounds with the end excluded, so 1 stays inside the image: at
        // width 500, 0.88 to 1 covers columns 440 to 499.
        for (int y = int(top * height); y < int(bottom * height); ++y)
            for (int x = int(left * width); x < int(right * width); ++x) {
                // Rows are stride bytes apart, which can be more than width * 4.
                const unsigned char* p = data + y * stride + x * 4; // BGRA
                count += p[2] > 160 && p[1] < 100 && p[0] < 100;
            }
        return count;
    };
    EXPECT_GT(redIn(0.3, 0, 0.7, 0.08), 20) << "over the top";
    EXPECT_GT(redIn(0, 0.15, 0.12, 0.5), 20) << "down the left side";
    EXPECT_GT(redIn(0.88, 0.15, 1, 0.5), 20) << "down the right side";
    EXPECT_GT(redIn(0.3, 0.9, 0.7, 1), 20) << "under the bottom";
    // The pixel data belongs to the surface, so this must follow the last count.
    cairo_surface_destroy(image);
}
