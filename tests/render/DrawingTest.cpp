// The converted drawing as one object: conversion, its own images, painting from several threads.
#include "render/Drawing.h"
#include "base/FileURL.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using pictavo::ConversionError;
using pictavo::Rect;
using pictavo::render::Drawing;
using pictavo::render::ImageBuffer;

namespace {

// Two pages with drawn areas of different shape, so a mixed-up page shows in the sizes alone: a
// red 20 by 20 square set in by 10, and a blue bar 40 by 10. Pages are cropped to what is drawn on
// them, so the first comes out 40 by 40 at scale 2 and the second 40 by 10 at scale 1.
const std::string kTwoSquares = render_test::xhtmlDocument(
    {render_test::svgPage("<svg:rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" fill=\"#ff0000\"/>\n"),
     render_test::svgPage("<svg:rect x=\"0\" y=\"0\" width=\"40\" height=\"10\" fill=\"#0000ff\"/>\n")});

// Rows are stepped by the stride, which may be wider than four bytes a pixel. Copying the bytes
// avoids an unaligned read and gives the pixel as a native integer, alpha in the top byte, then
// red, green and blue. The coordinates are not checked, so callers must stay inside the image.
std::uint32_t pixelAt(const ImageBuffer& image, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4, 4);
    return value;
}

} // namespace

TEST(Drawing, PaintsRegionsAndPagesAtAnyScale) {
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(kTwoSquares), {}, error);
    ASSERT_TRUE(drawing) << error;
    ASSERT_EQ(drawing->pageCount(), 2u);

    const Rect first = drawing->pageFrame(0);
    ImageBuffer region;
    ASSERT_TRUE(drawing->renderRegion(first, 2, region, error)) << error;
    EXPECT_EQ(region.width, 40);
    EXPECT_EQ(region.height, 40);
    // The middle of the 40 by 40 square, well away from its edges, where antialiasing could blend
    // the colour.
    EXPECT_EQ(pixelAt(region, 20, 20), 0xffff0000u);

    ImageBuffer page;
    ASSERT_TRUE(drawing->renderPage(1, 1, true, page, error)) << error;
    EXPECT_EQ(page.width, 40);
    EXPECT_EQ(page.height, 10);
    EXPECT_EQ(pixelAt(page, 5, 5), 0xff0000ffu);

    // Pages count from 0, so index 2 is one past the last and must be refused.
    EXPECT_FALSE(drawing->renderPage(2, 1, false, page, error));
}

TEST(Drawing, PaintsFromSeveralThreadsAtOnce) {
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(kTwoSquares), {}, error);
    ASSERT_TRUE(drawing) << error;
    std::vector<std::thread> threads;
    // Counts successes across the threads, which increment it concurrently; 4 threads of 20
    // paintings each make 80.
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                // Buffer and error text belong to one painting, so the drawing is the only thing
                // the painting calls share.
                ImageBuffer image;
                std::string threadError;
                // The scale runs 1, 2, 3 and round again, so paintings at different sizes overlap.
                if (drawing->renderRegion({0, 0, drawing->width(), drawing->height()}, 1 + i % 3, image,
                                          threadError))
                    ++good;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good, 80);
}

TEST(Drawing, OwnsTheImagesItWasHandedUnlessReleased) {
    testsupport::ScratchFolder folder;
    const fs::path kept = folder / "kept.bmp", dropped = folder / "dropped.bmp";
    // One byte is enough: the pages never refer to these files, and only their existence is
    // tested.
    testsupport::writeFile(kept, "x");
    testsupport::writeFile(dropped, "x");
    std::string error;
    auto text = std::make_shared<const std::string>(kTwoSquares);
    {
        // Nothing is released here, so the end of the block destroys the drawing and its image
        // file with it.
        auto drawing = Drawing::fromConvertedData(text, {pictavo::fileURLFromPath(dropped.string())}, error);
        ASSERT_TRUE(drawing) << error;
    }
    {
        auto drawing = Drawing::fromConvertedData(text, {pictavo::fileURLFromPath(kept.string())}, error);
        ASSERT_TRUE(drawing) << error;
        // Gives up ownership before the drawing is destroyed, so the file outlives it.
        drawing->releaseImages();
    }
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_TRUE(fs::exists(kept));
}

// An export paints with a view of its own: while it paints (here: holds its view), the drawing's own
// painting, which the window's tiles use, still goes through. The images stay the drawing's.
TEST(Drawing, AViewOfItsOwnNeverHoldsUpTheDrawingsPainting) {
    testsupport::ScratchFolder folder;
    const fs::path image = folder / "image.bmp";
    testsupport::writeFile(image, "x");
    std::string error;
    auto drawing = Drawing::fromConvertedData(std::make_shared<const std::string>(kTwoSquares),
                                              {pictavo::fileURLFromPath(image.string())}, error);
    ASSERT_TRUE(drawing) << error;
    auto own = drawing->withOwnView(error);
    ASSERT_TRUE(own) << error;
    EXPECT_EQ(own->imageURLs(), drawing->imageURLs());
    // Compares addresses, not contents: both drawings must share one text rather than hold copies.
    EXPECT_EQ(&own->xhtml(), &drawing->xhtml());
    EXPECT_EQ(own->framing(), drawing->framing());

    // The first promise tells the test that the exporter is inside its view, the second lets the
    // exporter leave it.
    std::promise<void> holding, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread exporter([&] {
        own->withView([&](const auto&) {
            holding.set_value();
            released.wait_for(std::chrono::seconds(60));
        });
    });
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The explicit launch policy forces a thread of its own; a deferred task would never become
    // ready in the timed wait below.
    auto tile = std::async(std::launch::async, [&] {
        ImageBuffer buffer;
        std::string tileError;
        return drawing->renderRegion({0, 0, drawing->width(), drawing->height()}, 1, buffer, tileError);
    });
    // Taken before the release, so a painting that had to wait for the exporter's view counts as
    // not done.
    const bool painted = tile.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Release and join come before the assertion, which returns on failure and would otherwise
    // leave a joinable thread behind.
    release.set_value();
    exporter.join();
    ASSERT_TRUE(painted) << "the drawing's painting waited for the export's view";
    EXPECT_TRUE(tile.get());

    own.reset();
    EXPECT_TRUE(fs::exists(image)) << "the export's drawing removed images it does not own";
}

TEST(Drawing, OpenReportsTheConverterErrors) {
    ConversionError error;
    // A path that does not exist is reported as an unsupported format.
    EXPECT_FALSE(Drawing::open("/nonexistent/drawing.cdr", error));
    EXPECT_EQ(error.code, ConversionError::kUnsupportedFormat);
    EXPECT_EQ(error.description, "Unsupported file format!");

    std::string viewError;
    EXPECT_FALSE(Drawing::fromConvertedData(std::make_shared<const std::string>("<html/>"), {}, viewError));
    EXPECT_FALSE(viewError.empty());
}

TEST(Drawing, OpensACorpusDrawingWithItsImages) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "sample drawings not found (set PICTAVO_CORPUS_DIR)";
    ConversionError error;
    // Declared outside the block so that the URLs outlive the drawing and can be checked after it
    // is gone.
    std::vector<std::string> images;
    {
        auto drawing = Drawing::open((corpus / "Davron775+corolDrow__56791719f7.cdr").string(), error);
        ASSERT_TRUE(drawing) << error.description;
        EXPECT_GE(drawing->pageCount(), 1u);
        images = drawing->imageURLs();
        // With an empty list both loops below would pass without checking anything.
        ASSERT_FALSE(images.empty());
        for (const auto& url : images)
            EXPECT_TRUE(fs::exists(*pictavo::pathFromFileURL(url))) << url;
    }
    for (const auto& url : images)
        EXPECT_FALSE(fs::exists(*pictavo::pathFromFileURL(url))) << url;
}
