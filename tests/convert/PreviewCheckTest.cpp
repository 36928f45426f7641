// The check of a conversion against the drawing's own pictures of its pages, as convertFile makes it in a
// worker and in this process: drawings that lost content are told from faithful ones, and a broken stored
// picture is only a page without a preview.
#include "convert/FileConversion.h"
#include "previews/StoredPreviews.h"
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <librevenge-stream/librevenge-stream.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace pictavo;
using namespace pictavo::convert;
namespace fs = std::filesystem;

namespace {

#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

using Members = std::vector<std::pair<std::string, std::string>>;

// Two pages, each with previews/pageN.png.
const char* const kTwoPngPages = "nav380+vaicon__e80b98095f.cdr";

FileOutcome convertInto(const testsupport::ScratchFolder& out, const fs::path& drawing,
                        OutputFormat format = OutputFormat::SVG, bool check = true,
                        const FileConverter& converter = testsupport::inWorkers()) {
    OutputOptions options;
    options.folder = out.path().string();
    options.format = format;
    options.previewCheck = check;
    return converter.convertFile(drawing.string(), options);
}

// The members of a ZIP drawing, read as libcdr reads them.
Members membersOf(const fs::path& drawing) {
    Members members;
    librevenge::RVNGFileStream file(drawing.c_str());
    if (!file.isStructured())
        return members;
    for (unsigned id = 0; id < file.subStreamCount(); ++id) {
        const char* name = file.subStreamName(id);
        const std::unique_ptr<librevenge::RVNGInputStream> stream(name ? file.getSubStreamById(id) : nullptr);
        if (!stream)
            continue;
        std::string bytes;
        while (!stream->isEnd()) {
            unsigned long got = 0;
            const unsigned char* data = stream->read(1 << 16, got);
            if (!data || got == 0)
                break;
            bytes.append(reinterpret_cast<const char*>(data), got);
        }
        members.emplace_back(name, std::move(bytes));
    }
    return members;
}

void appendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t crcOf(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A ZIP archive of the members, stored without compression: local headers, the central directory and its
// end record, which is what librevenge looks for to treat a file as structured.
std::string storedZip(const Members& members) {
    std::string zip, directory;
    for (const auto& [name, bytes] : members) {
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const std::uint32_t crc = crcOf(bytes), size = static_cast<std::uint32_t>(bytes.size());
        std::string common; // version needed … name length, shared by both headers
        appendLittle(common, 20, 2);
        appendLittle(common, 0, 2); // flags
        appendLittle(common, 0, 2); // stored
        appendLittle(common, 0, 4); // time and date
        appendLittle(common, crc, 4);
        appendLittle(common, size, 4);
        appendLittle(common, size, 4);
        appendLittle(common, static_cast<std::uint32_t>(name.size()), 2);
        appendLittle(common, 0, 2); // extra length
        appendLittle(zip, 0x04034b50, 4);
        zip += common + name + bytes;
        appendLittle(directory, 0x02014b50, 4);
        appendLittle(directory, 20, 2); // made by
        directory += common;
        appendLittle(directory, 0, 2); // comment length
        appendLittle(directory, 0, 2); // disk
        appendLittle(directory, 0, 2); // internal attributes
        appendLittle(directory, 0, 4); // external attributes
        appendLittle(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    appendLittle(zip, 0x06054b50, 4);
    appendLittle(zip, 0, 4); // disks
    appendLittle(zip, static_cast<std::uint32_t>(members.size()), 2);
    appendLittle(zip, static_cast<std::uint32_t>(members.size()), 2);
    appendLittle(zip, static_cast<std::uint32_t>(directory.size()), 4);
    appendLittle(zip, directoryOffset, 4);
    appendLittle(zip, 0, 2); // comment length
    return zip;
}

// The PNG with the width its header states replaced, and the header's checksum made right again.
std::string withWidth(std::string png, std::uint32_t width) {
    for (int i = 0; i < 4; ++i)
        png[16 + i] = static_cast<char>((width >> (8 * (3 - i))) & 0xff);
    const std::uint32_t crc = crcOf(png.substr(12, 17)); // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>((crc >> (8 * (3 - i))) & 0xff);
    return png;
}

} // namespace

// Drawings whose conversions lose fills (a business card's dark background), lettering filled with a
// photograph (drawn black), keypads set in rows (piled on one another) or a page's content (drawn on a
// teal rectangle the preview lacks) are flagged; faithful drawings of different kinds (cut-out photographs,
// lettering along a circle, a ten-line paragraph, many pages, gradients, BMP previews of pages of
// different sizes, a much wider face) pass. In a worker, and the same in this process.
TEST(PreviewCheck, FlagsDrawingsThatLostContentAndPassesFaithfulOnes) {
    REQUIRE_CORPUS();
    const struct {
        const char* name;
        bool incomplete;
    } cases[] = {
        {"VilkovSergey+3_CorelDRAW_2__53eb70188d.cdr", true},
        {"Logo25+muevete__bc12068fdf.cdr", true},
        {"Tobinioluwa+ArduinoCalculator-CalendarDisplay__86ffc55a25.cdr", true},
        {"Erunam+Graphic-Design__c26cd308fe.cdr", true}, // page 2 only: a teal page the preview lacks
        {"4reaff+about-something__9e5418989b.cdr", false},
        {"sherdhan+design__1124102551.cdr", false},
        {"VilkovSergey+3_CorelDRAW_2__96bf2ada29.cdr", false},
        {"themelektaus+rauch__cc1653eec3.cdr", false},
        {"Logo25+muevete__646923ba0d.cdr", false},
        {"oneight2+uniga__88dc8a9531.cdr", false},
        {"hidarumark+BlusakBlusuk__7f9c834b75.cdr", false},
        {"sc5028505-code+coreldraw-design__090420c053.cdr", false},
        {"Davron775+corolDrow__3aaf90c901.cdr", false},
        {"saniainf+CorelDraw__7633b40042.cdr", false},
        {kTwoPngPages, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder out;
        const FileOutcome outcome = convertInto(out, testsupport::corpusFolder() / c.name);
        ASSERT_TRUE(outcome.converted) << outcome.error;
        const PreviewCheck& check = outcome.previewCheck;
        ASSERT_TRUE(check.ran);
        EXPECT_EQ(check.pages.size(), outcome.pages);
        EXPECT_TRUE(check.compared());
        EXPECT_EQ(check.incomplete(), c.incomplete) << incompleteText(check);
    }
    const fs::path lost = testsupport::corpusFolder() / "Logo25+muevete__bc12068fdf.cdr";
    testsupport::ScratchFolder inWorker, inProcess;
    const FileOutcome worker = convertInto(inWorker, lost);
    const FileOutcome here =
        convertInto(inProcess, lost, OutputFormat::SVG, true, testsupport::inThisProcess());
    ASSERT_TRUE(here.previewCheck.ran);
    ASSERT_EQ(here.previewCheck.pages.size(), 1u);
    EXPECT_NEAR(here.previewCheck.pages[0].similarity, worker.previewCheck.pages[0].similarity, 1e-4);
}

// Every format is checked; a RIFF drawing's display picture is of the whole drawing, not of a page; a
// drawing whose conversion fails keeps its error; and the check is skipped when the options say so.
TEST(PreviewCheck, WhatIsCheckedAndWhatIsNot) {
    REQUIRE_CORPUS();
    const fs::path twoPages = testsupport::corpusFolder() / kTwoPngPages;
    for (const OutputFormat format : {OutputFormat::XHTML, OutputFormat::PNG}) {
        testsupport::ScratchFolder out;
        const FileOutcome outcome = convertInto(out, twoPages, format);
        ASSERT_TRUE(outcome.converted) << outcome.error;
        EXPECT_EQ(outcome.previewCheck.pages.size(), 2u);
        EXPECT_TRUE(outcome.previewCheck.compared());
    }
    testsupport::ScratchFolder riffOut, failedOut, skippedOut;
    const FileOutcome riff =
        convertInto(riffOut, testsupport::corpusFolder() / "lmncafe+greenstar__4bbe1ccc11.cdr");
    ASSERT_TRUE(riff.previewCheck.ran);
    ASSERT_EQ(riff.previewCheck.pages.size(), 1u);
    EXPECT_EQ(riff.previewCheck.pages[0].comparison, PageComparison::NotPageArea);

    const FileOutcome failed =
        convertInto(failedOut, testsupport::corpusFolder() / "Davron775+corolDrow__fd1588d131.cdr");
    EXPECT_FALSE(failed.converted);
    EXPECT_NE(failed.error.find("SVG Generation failed"), std::string::npos) << failed.error;
    EXPECT_FALSE(failed.previewCheck.ran);

    const FileOutcome skipped = convertInto(skippedOut, twoPages, OutputFormat::SVG, false);
    EXPECT_TRUE(skipped.converted);
    EXPECT_FALSE(skipped.previewCheck.ran);
}

// The first page's stored picture broken in the ways a file can break it: the drawing converts, its first
// page has "no usable preview", its second is compared as before. The drawing is the corpus one packed
// again by hand, without compression.
TEST(PreviewCheck, ABrokenStoredPictureIsOnlyAPageWithoutAPreview) {
    REQUIRE_CORPUS();
    const Members members = membersOf(testsupport::corpusFolder() / kTwoPngPages);
    std::string png;
    for (const auto& [name, bytes] : members)
        if (name == "previews/page1.png")
            png = bytes;
    ASSERT_GT(png.size(), 100u) << "the drawing's members could not be read";
    const std::pair<std::string, std::string> brokenPictures[] = {
        {"repacked as it was", png},
        {"not an image", "these bytes are no picture"},
        {"truncated", png.substr(0, png.size() / 2)},
        {"absurd width", withWidth(png, 1000000)},
        {"member too large", png + std::string(StoredPreviews::kMostMemberBytes, '\0')},
    };
    for (const auto& [what, picture] : brokenPictures) {
        SCOPED_TRACE(what);
        Members repacked = members;
        for (auto& [name, bytes] : repacked)
            if (name == "previews/page1.png")
                bytes = picture;
        testsupport::ScratchFolder in, out;
        const fs::path drawing = in / "Repacked.cdr";
        testsupport::writeFile(drawing, storedZip(repacked));
        const FileOutcome outcome = convertInto(out, drawing);
        ASSERT_TRUE(outcome.converted) << outcome.error;
        ASSERT_EQ(outcome.previewCheck.pages.size(), 2u);
        const bool intact = picture == png;
        EXPECT_EQ(outcome.previewCheck.pages[0].comparison,
                  intact ? PageComparison::Compared : PageComparison::Unusable);
        EXPECT_EQ(outcome.previewCheck.pages[1].comparison, PageComparison::Compared);
        EXPECT_FALSE(outcome.previewCheck.incomplete());
    }
}
