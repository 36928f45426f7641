// pictavo-thumbnailer as a file manager runs it: a PNG of the asked size, or a clean failure.
#include "images/PngDecoder.h"
#include "previews/PreviewSimilarity.h"
#include "previews/StoredPreviews.h"
#include "render/Drawing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

int runThumbnailer(const std::string& arguments) {
    const int status = std::system(
        (std::string("timeout 120 '") + PICTAVO_THUMBNAILER + "' " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Width and height from a PNG's header; zeros when the bytes are no PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

RgbaImage decodedPng(const fs::path& path) {
    const std::string bytes = testsupport::readFile(path);
    std::string error;
    return PngDecoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 8192,
                              std::size_t(8192) * 8192, error);
}

// The drawing's bytes with the stored data of member overwritten in place: its size and the rest of the
// package stay as they were, so that only that picture cannot be decoded.
std::string withMemberDamaged(const fs::path& drawing, const std::string& member) {
    std::string bytes = testsupport::readFile(drawing);
    std::size_t at = bytes.find(member);
    while (at != std::string::npos && (at < 30 || bytes.compare(at - 30, 4, "PK\3\4") != 0))
        at = bytes.find(member, at + 1);
    if (at == std::string::npos)
        return {};
    const std::size_t extra =
        static_cast<unsigned char>(bytes[at - 2]) | static_cast<unsigned char>(bytes[at - 1]) << 8;
    const std::size_t data = at + member.size() + extra;
    std::fill(bytes.begin() + static_cast<long>(data), bytes.begin() + static_cast<long>(data + 64), 'x');
    return bytes;
}

StoredPreview firstPagePreview(const fs::path& drawing) {
    librevenge::RVNGFileStream stream(drawing.c_str());
    return StoredPreviews(stream).page(1);
}

// Page 1 as the viewer shows it framed by its page rectangle, size pixels on its longer side.
RgbaImage viewerPage(const fs::path& drawing, int size) {
    ConversionError conversionError;
    const auto opened = render::Drawing::open(drawing.string(), conversionError,
                                              render::Drawing::Prepare::Nothing, Framing::Page);
    if (!opened)
        return {};
    const Rect page = opened->pageContentBox(0);
    render::ImageBuffer pixels;
    std::string error;
    if (!opened->renderPage(0, size / std::max(page.width, page.height), false, pixels, error))
        return {};
    RgbaImage image{pixels.width, pixels.height, {}};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, pixels.pixels.data() + static_cast<std::size_t>(y) * pixels.stride + x * 4,
                        4);
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                                     static_cast<std::uint8_t>(pixel >> 8),
                                                     static_cast<std::uint8_t>(pixel), 255});
        }
    return image;
}

// The mean of each of red, green and blue on white: a scaled picture keeps it, another picture does not.
std::array<double, 3> meanColour(const RgbaImage& image) {
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            sum[c] += (image.pixels[i + c] * image.pixels[i + 3] + 255.0 * (255 - image.pixels[i + 3])) / 255;
    const double count = std::max<std::size_t>(1, image.pixels.size() / 4);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

double similarity(const RgbaImage& a, const RgbaImage& b) {
    return greySsim(greyOnWhite(a), greyOnWhite(b));
}

} // namespace

TEST(PictavoThumbnailerTest, CorpusDrawingsGiveAPngWhoseLongerSideIsTheSize) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus folder of sample drawings";
    // Small and large, one page and many, bitmaps and gradients.
    const char* const drawings[] = {
        "saniainf+CorelDraw__d2e7246295.cdr",
        "VilkovSergey+3_CorelDRAW_2__665db133a5.cdr",
        "sc5028505-code+coreldraw-design__090420c053.cdr",
        "Erunam+Graphic-Design__fe516e31e0.cdr",
    };
    testsupport::ScratchFolder scratch;
    for (const char* name : drawings) {
        if (!fs::exists(corpus / name)) {
            ADD_FAILURE() << "missing from the corpus: " << name;
            continue;
        }
        for (int size : {256, 128}) {
            const fs::path out = scratch / (std::string(name) + std::to_string(size) + ".png");
            ASSERT_EQ(runThumbnailer("-s " + std::to_string(size) + " " + quoted(corpus / name) + " " +
                                     quoted(out)),
                      0)
                << name;
            const auto [width, height] = pngSize(testsupport::readFile(out));
            EXPECT_EQ(std::max(width, height), size) << name;
            EXPECT_GE(std::min(width, height), 1) << name;
        }
    }
    // Nothing is left behind but the thumbnails.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 8);

    // A first page with nothing on it gets no thumbnail: the file manager keeps its usual icon.
    if (fs::exists(corpus / "saniainf+CorelDraw__462b83396f.cdr")) {
        const fs::path out = scratch / "empty.png";
        EXPECT_EQ(runThumbnailer(quoted(corpus / "saniainf+CorelDraw__462b83396f.cdr") + " " + quoted(out)),
                  1);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(PictavoThumbnailerTest, ABadFileFailsCleanlyWithoutAnOutput) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const fs::path out = scratch / "out.png";
    EXPECT_EQ(runThumbnailer(quoted(scratch / "junk.cdr") + " " + quoted(out)), 1);
    EXPECT_EQ(runThumbnailer(quoted(scratch / "missing.cdr") + " " + quoted(out)), 1);
    const fs::path corpus = testsupport::corpusFolder();
    // The support test accepts it but the parse fails: larger than its own preview, it has no thumbnail.
    if (!corpus.empty() && fs::exists(corpus / "A-coldnoodles+seastone-software-pic__9a57df14de.cdr"))
        EXPECT_EQ(runThumbnailer("-s 512 " +
                                 quoted(corpus / "A-coldnoodles+seastone-software-pic__9a57df14de.cdr") +
                                 " " + quoted(out)),
                  1);
    EXPECT_FALSE(fs::exists(out));

    // Nothing that is not a regular file is read (a named pipe would block the file manager's queue),
    // and an output folder that does not exist is refused before the drawing is parsed.
    testsupport::ScratchFolder other;
    ASSERT_EQ(::mkfifo((other / "pipe.cdr").c_str(), 0600), 0);
    EXPECT_EQ(runThumbnailer(quoted(other / "pipe.cdr") + " " + quoted(other / "out.png")), 1);
    EXPECT_EQ(runThumbnailer(quoted(scratch / "junk.cdr") + " " + quoted(other / "missing" / "out.png")), 1);
    if (!corpus.empty() && fs::exists(corpus / "saniainf+CorelDraw__d2e7246295.cdr"))
        EXPECT_EQ(runThumbnailer(quoted(corpus / "saniainf+CorelDraw__d2e7246295.cdr") + " " +
                                 quoted(other / "missing" / "out.png")),
                  1);
    EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1);

    // Usage errors.
    for (const char* arguments : {"", "-s 0 a b", "-s 99999 a b", "-s ten a b", "only-one"})
        EXPECT_EQ(runThumbnailer(arguments), 2) << arguments;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

// The thumbnailer bounds itself as the conversion worker is bounded: processor time, address space, no
// core dumps, set before the drawing is read (the test hook prints /proc/self/limits once its sandbox is up).
TEST(PictavoThumbnailerTest, RunsUnderLimitsOfItsOwn) {
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const std::string command = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=limits '") + PICTAVO_THUMBNAILER +
                                "' " + quoted(scratch / "junk.cdr") + " " + quoted(scratch / "out.png") +
                                " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::string> soft;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        if (text.size() <= 26)
            continue;
        // "Max cpu time              10                   11                   seconds": the name in 26
        // columns, then the soft limit.
        std::string name = text.substr(0, 26);
        name.erase(name.find_last_not_of(' ') + 1);
        std::istringstream(text.substr(26)) >> soft[name];
    }
    ::pclose(pipe);
    EXPECT_EQ(soft["Max cpu time"], "10");
#if PICTAVO_SANITIZE
    // The sanitizers' reserved address space leaves no room for the limit: the heap is counted instead.
    EXPECT_EQ(soft["Max address space"], "unlimited");
#else
    EXPECT_EQ(soft["Max address space"], std::to_string(512 << 20));
#endif
    EXPECT_EQ(soft["Max core file size"], "0");

    // A drawing that wants more memory fails with a message, and leaves no thumbnail.
    const std::string memory = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=memory '") + PICTAVO_THUMBNAILER +
                               "' " + quoted(scratch / "junk.cdr") + " " + quoted(scratch / "out.png") +
                               " 2>" + quoted(scratch / "stderr");
    const int status = std::system(memory.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(testsupport::readFile(scratch / "stderr").find("needs more than 512 MiB of memory"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

// The process that parses can write no file, even where the kernel has no Landlock: neither in the
// output's folder nor beside it. The thumbnail is still made, by the process that never parses.
TEST(PictavoThumbnailerTest, TheParserWritesNothingEvenWithoutLandlock) {
    testsupport::ScratchFolder scratch;
    const fs::path out = scratch / "out";
    fs::create_directory(out);
    testsupport::writeFile(scratch / "junk.cdr", std::string(4096, 'x'));
    const std::string command = std::string("PICTAVO_THUMBNAILER_TEST_HOOK=write timeout 120 '") +
                                PICTAVO_THUMBNAILER + "' " + quoted(scratch / "junk.cdr") + " " +
                                quoted(out / "junk.png") + " >" + quoted(scratch / "hook") + " 2>/dev/null";
    EXPECT_EQ(testsupport::runWithoutLandlock(command), 1);
    EXPECT_EQ(testsupport::readFile(scratch / "hook"), "write-inside refused\nwrite-outside refused\n");
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 3);

    const fs::path drawing = testsupport::corpusFolder() / "saniainf+CorelDraw__d2e7246295.cdr";
    if (testsupport::corpusFolder().empty() || !fs::exists(drawing))
        GTEST_SKIP() << "no corpus folder of sample drawings for the thumbnail itself";
    EXPECT_EQ(testsupport::runWithoutLandlock("timeout 120 '" + std::string(PICTAVO_THUMBNAILER) + "' " +
                                              quoted(drawing) + " " + quoted(out / "drawing.png") +
                                              " 2>/dev/null"),
              0);
    EXPECT_EQ(std::max(pngSize(testsupport::readFile(out / "drawing.png")).first,
                       pngSize(testsupport::readFile(out / "drawing.png")).second),
              256);
}

// A drawing of a recent version carries its own thumbnail (the drawing's content, about 256 px) and a
// picture of its first page: at the thumbnail's size or below the thumbnail is the drawing's own scaled,
// even where the converter loses much of the page (this drawing's photograph and coloured shapes). At its
// own size it is that picture pixel for pixel; its square, not the page's wide picture.
TEST(PictavoThumbnailerTest, TheDrawingsOwnThumbnailIsTakenWhenItFits) {
    const fs::path drawing = testsupport::corpusFolder() / "oneight2+uniga__e63ae68df1.cdr";
    if (testsupport::corpusFolder().empty() || !fs::exists(drawing))
        GTEST_SKIP() << "no corpus folder of sample drawings";
    librevenge::RVNGFileStream stream(drawing.c_str());
    const StoredPreview own = StoredPreviews(stream).thumbnail();
    ASSERT_EQ(own.problem, PreviewProblem::None) << own.reason;
    ASSERT_EQ(own.image.width, 256);
    ASSERT_EQ(own.image.height, 256);
    ASSERT_NE(firstPagePreview(drawing).image.height, 256); // the page is wide: 256 × 127
    const auto expected = meanColour(own.image);

    testsupport::ScratchFolder scratch;
    for (int size : {256, 250, 128, 64}) {
        const fs::path out = scratch / (std::to_string(size) + ".png");
        ASSERT_EQ(runThumbnailer("-s " + std::to_string(size) + " " + quoted(drawing) + " " + quoted(out)),
                  0);
        const RgbaImage thumbnail = decodedPng(out);
        ASSERT_EQ(thumbnail.width, size);
        ASSERT_EQ(thumbnail.height, size);
        const auto mean = meanColour(thumbnail);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(mean[c], expected[c], 2.0) << "size " << size << ", channel " << c;
        if (size == 256)
            EXPECT_GT(similarity(thumbnail, own.image), 0.999);
    }
}

// Without a thumbnail to take (here one that cannot be decoded, said on standard error), the picture of the
// first page is taken when it fits: scaled, its aspect kept.
TEST(PictavoThumbnailerTest, ThePagesOwnPictureIsTakenWhenTheThumbnailWillNotDo) {
    const fs::path original = testsupport::corpusFolder() / "oneight2+uniga__e63ae68df1.cdr";
    if (testsupport::corpusFolder().empty() || !fs::exists(original))
        GTEST_SKIP() << "no corpus folder of sample drawings";
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "broken.cdr", withMemberDamaged(original, "previews/thumbnail.png"));
    librevenge::RVNGFileStream stream((scratch / "broken.cdr").c_str());
    ASSERT_EQ(StoredPreviews(stream).thumbnail().problem, PreviewProblem::Unusable);
    const StoredPreview preview = firstPagePreview(scratch / "broken.cdr");
    ASSERT_EQ(preview.problem, PreviewProblem::None);

    const std::string command = std::string("timeout 120 '") + PICTAVO_THUMBNAILER + "' -s 128 " +
                                quoted(scratch / "broken.cdr") + " " + quoted(scratch / "out.png") + " 2>" +
                                quoted(scratch / "stderr");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(testsupport::readFile(scratch / "stderr").find("no usable preview"), std::string::npos);
    const RgbaImage thumbnail = decodedPng(scratch / "out.png");
    ASSERT_EQ(thumbnail.width, 128);
    EXPECT_NEAR(static_cast<double>(thumbnail.width) / thumbnail.height,
                static_cast<double>(preview.image.width) / preview.image.height, 2.0 / thumbnail.height);
    const auto mean = meanColour(thumbnail), expected = meanColour(preview.image);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean[c], expected[c], 2.0) << "channel " << c;
}

// Without a picture that fits (a RIFF drawing, whose display picture frames the whole drawing; a size
// beyond the thumbnail and the page picture) the thumbnail is page 1 as the viewer shows it framed by its
// page, images and all.
TEST(PictavoThumbnailerTest, PagesArePaintedAsTheViewerShowsThemWhenNoPreviewFits) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus folder of sample drawings";
    const std::pair<const char*, int> cases[] = {
        {"oneight2+uniga__e63ae68df1.cdr", 512},             // images, a 256 px preview
        {"VilkovSergey+3_CorelDRAW_2__665db133a5.cdr", 400}, // 9 pages, a 382 px thumbnail
        {"saniainf+CorelDraw__7125ade96d.cdr", 128},         // RIFF, a 128 px display picture
        {"sk1project+uniconvertor__c23e98e773.cdr", 256},    // RIFF
    };
    testsupport::ScratchFolder scratch;
    for (const auto& [name, size] : cases) {
        if (!fs::exists(corpus / name)) {
            ADD_FAILURE() << "missing from the corpus: " << name;
            continue;
        }
        const fs::path out = scratch / (std::string(name) + ".png");
        ASSERT_EQ(
            runThumbnailer("-s " + std::to_string(size) + " " + quoted(corpus / name) + " " + quoted(out)), 0)
            << name;
        const RgbaImage thumbnail = decodedPng(out);
        const RgbaImage shown = viewerPage(corpus / name, size);
        ASSERT_EQ(std::max(thumbnail.width, thumbnail.height), size) << name;
        ASSERT_EQ(thumbnail.width, shown.width) << name;
        ASSERT_EQ(thumbnail.height, shown.height) << name;
        EXPECT_GT(similarity(thumbnail, shown), 0.98) << name;
    }
}

// A preview member that cannot be decoded is passed over with a line on standard error: the page is painted.
TEST(PictavoThumbnailerTest, ABrokenPreviewIsPassedOverForThePaintedPage) {
    const fs::path original = testsupport::corpusFolder() / "oneight2+uniga__e63ae68df1.cdr";
    if (testsupport::corpusFolder().empty() || !fs::exists(original))
        GTEST_SKIP() << "no corpus folder of sample drawings";
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "broken.cdr", withMemberDamaged(original, "previews/page1.png"));
    testsupport::writeFile(scratch / "both.cdr",
                           withMemberDamaged(scratch / "broken.cdr", "previews/thumbnail.png"));
    ASSERT_EQ(firstPagePreview(scratch / "broken.cdr").problem, PreviewProblem::Unusable);
    // At a size beyond the thumbnail, and with both pictures broken, the page is painted.
    for (const auto& [file, size] : {std::pair<const char*, int>{"broken.cdr", 300}, {"both.cdr", 256}}) {
        const std::string command = std::string("timeout 120 '") + PICTAVO_THUMBNAILER + "' -s " +
                                    std::to_string(size) + " " + quoted(scratch / file) + " " +
                                    quoted(scratch / "out.png") + " 2>" + quoted(scratch / "stderr");
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
        EXPECT_NE(testsupport::readFile(scratch / "stderr").find("no usable preview"), std::string::npos);
        EXPECT_GT(similarity(decodedPng(scratch / "out.png"), viewerPage(original, size)), 0.98) << file;
        fs::remove(scratch / "out.png");
    }
}
