// The pictures drawings carry of their pages: read from real drawings of each kind, and from damaged
// copies of them, where every problem must come back as a reason rather than a crash or a wild read.
#include "previews/StoredPreviews.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <librevenge-stream/librevenge-stream.h>

#include <string>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

fs::path corpusDrawing(const char* name) {
    const fs::path folder = testsupport::corpusFolder();
    return folder.empty() ? fs::path() : folder / name;
}

StoredPreview previewOf(const std::string& bytes, int page) {
    librevenge::RVNGStringStream stream(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned>(bytes.size()));
    return StoredPreviews(stream).page(page);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

} // namespace

TEST(StoredPreviewsTest, ReadsEachKindOfDrawing) {
    struct Case {
        const char* drawing;
        int page;
        PreviewProblem problem;
        PreviewFraming framing;
        int width, height;
    } cases[] = {
        // ZIP with previews/pageN.png, one per page.
        {"Banisaputra+comprof__56475d31f7.cdr", 1, PreviewProblem::None, PreviewFraming::Page, 171, 256},
        {"VilkovSergey+3_CorelDRAW_2__665db133a5.cdr", 9, PreviewProblem::None, PreviewFraming::Page, 256,
         181},
        {"VilkovSergey+3_CorelDRAW_2__665db133a5.cdr", 10, PreviewProblem::Absent, PreviewFraming::Page, 0,
         0},
        // ZIP with metadata/thumbnails/pageN.bmp only.
        {"CitizenEldar+site_design__0e6d493250.cdr", 1, PreviewProblem::None, PreviewFraming::Page, 256, 256},
        // RIFF: the display chunk, the whole drawing in a square.
        {"guptavinay021-source+dewansh-misthra-security__44f32fdee9.cdr", 1, PreviewProblem::None,
         PreviewFraming::Drawing, 96, 96},
        {"saniainf+CorelDraw__7125ade96d.cdr", 1, PreviewProblem::None, PreviewFraming::Drawing, 128, 128},
        {"saniainf+CorelDraw__7125ade96d.cdr", 2, PreviewProblem::Absent, PreviewFraming::Page, 0, 0},
    };
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawing) + " page " + std::to_string(c.page));
        librevenge::RVNGFileStream file(corpusDrawing(c.drawing).c_str());
        const StoredPreview preview = StoredPreviews(file).page(c.page);
        EXPECT_EQ(preview.problem, c.problem) << preview.reason;
        if (c.problem != PreviewProblem::None)
            continue;
        EXPECT_EQ(preview.framing, c.framing);
        EXPECT_EQ(preview.image.width, c.width);
        EXPECT_EQ(preview.image.height, c.height);
        EXPECT_TRUE(preview.image.isWhole());
    }
}

// A RIFF drawing cut short or with its display picture's header rewritten: a reason each time.
TEST(StoredPreviewsTest, DamagedDisplayChunksAreRefused) {
    const fs::path path = corpusDrawing("saniainf+CorelDraw__7125ade96d.cdr");
    if (path.empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    const std::string whole = testsupport::readFile(path);
    const std::size_t chunk = whole.find("DISP");
    ASSERT_NE(chunk, std::string::npos);
    const std::size_t dib = chunk + 8 + 4; // after the chunk's header and its 4-byte field
    auto with = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = whole;
        put32(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut inside the pixels", whole.substr(0, dib + 1000)},
        {"cut inside the header", whole.substr(0, dib + 10)},
        {"chunk size beyond the file", with(chunk + 4, 0x7ffffff0)},
        {"absurd width", with(dib + 4, 100000)},
        {"negative width", with(dib + 4, 0xffffff00)},
        {"header size beyond the chunk", with(dib, 0x10000)},
        {"run-length compressed", with(dib + 16, 1)},
    };
    for (const Case& c : cases) {
        const StoredPreview preview = previewOf(c.bytes, 1);
        EXPECT_NE(preview.problem, PreviewProblem::None) << c.name;
        EXPECT_TRUE(preview.image.isNull()) << c.name;
        EXPECT_FALSE(preview.reason.empty()) << c.name;
    }
    EXPECT_EQ(previewOf(whole, 1).problem, PreviewProblem::None);
    EXPECT_EQ(previewOf("not a drawing at all", 1).problem, PreviewProblem::Absent);
}

// The drawing's own thumbnail: a PNG or a BMP of the drawing's content, of any aspect; none in a RIFF
// drawing, whose one picture is page 1's.
TEST(StoredPreviewsTest, ReadsTheDrawingsOwnThumbnail) {
    const struct {
        const char* drawing;
        PreviewProblem problem;
        int width, height;
    } cases[] = {
        {"Banisaputra+comprof__56475d31f7.cdr", PreviewProblem::None, 597, 256},
        {"CitizenEldar+site_design__0e6d493250.cdr", PreviewProblem::None, 256, 256},
        {"saniainf+CorelDraw__7125ade96d.cdr", PreviewProblem::Absent, 0, 0},
    };
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        librevenge::RVNGFileStream file(corpusDrawing(c.drawing).c_str());
        const StoredPreview thumbnail = StoredPreviews(file).thumbnail();
        EXPECT_EQ(thumbnail.problem, c.problem) << thumbnail.reason;
        if (c.problem != PreviewProblem::None)
            continue;
        EXPECT_EQ(thumbnail.framing, PreviewFraming::Thumbnail);
        EXPECT_EQ(thumbnail.image.width, c.width);
        EXPECT_EQ(thumbnail.image.height, c.height);
    }
    // Not a drawing at all: no thumbnail, and no read beyond the bytes.
    EXPECT_EQ(previewOf("RIFF", 1).problem, PreviewProblem::Absent);
    librevenge::RVNGStringStream junk(reinterpret_cast<const unsigned char*>("PK\3\4junk"), 9);
    EXPECT_EQ(StoredPreviews(junk).thumbnail().problem, PreviewProblem::Absent);
}
