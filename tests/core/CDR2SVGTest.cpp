/*
 * Checks the conversion of a drawing file into one XHTML page: the text wrapped around the SVG
 * pages, and the code, description and data left behind by each way a conversion can end. A test
 * takes a sample drawing or a file made in a scratch folder, gives its path to a converter and
 * passes convertToSVG an error to fill in. Code 10 is expected where the input is not recognised
 * or cannot be read, code 11 where a recognised drawing fails later. Converters given the shared
 * reader work through a worker; those made from a path alone do without it.
 */
#include "core/CDR2SVG.h"
#include "base/CancelToken.h"
#include "core/TMPManager.h"
#include "tests/support/TestSupport.h"
#include "worker/host/WorkerProcess.h"
#include "worker/host/WorkerReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace pictavo;
namespace fs = std::filesystem;

namespace {

// The programs read drawings in workers: so do these tests, unless they say otherwise.
const WorkerReader kInWorker;

const char* const kSmallDrawing = "sk1project+uniconvertor__c23e98e773.cdr";
const char* const kParseFails = "Davron775+corolDrow__fd1588d131.cdr";
const char* const kCMX = "sk1project+uniconvertor__a0719d4dca.cmx";

// Without samples the result is an empty path; joining the name to an empty folder would give a
// relative path, looked up in the working directory.
fs::path corpusFile(const char* name) {
    const fs::path folder = testsupport::corpusFolder();
    return folder.empty() ? fs::path() : folder / name;
}

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself: in a
// helper it would end only the helper. The caller supplies the closing semicolon.
#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

} // namespace

TEST(CDR2SVG, WrapsPagesExactly) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                             "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                             "xmlns:svg=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
                             "<body>\n"
                             "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";
    // Each page brings its own XML declaration and doctype, which may stand only at the very start
    // of a document; inside the page they are therefore wrapped in a comment.
    const std::string pageHead = "<!-- \n<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                 "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                 "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n -->\n";
    const std::string tail = "</body>\n</html>\n";

    EXPECT_EQ(CDR2SVG::wrapPages({"<svg>A</svg>"}), head + pageHead + "<svg>A</svg>\n" + tail);
    // The rule goes between pages only: three pages have two, and none follows the last.
    EXPECT_EQ(CDR2SVG::wrapPages({"P1", "P2", "P3"}), head + pageHead + "P1\n" + "<hr/>\n" + pageHead +
                                                          "P2\n" + "<hr/>\n" + pageHead + "P3\n" + tail);
}

TEST(CDR2SVG, UnsupportedInputsGiveCode10) {
    testsupport::ScratchFolder folder;
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (auto& c : noise)
        c = static_cast<char>(random());
    testsupport::writeFile(folder / "empty.cdr", "");
    testsupport::writeFile(folder / "noise.cdr", noise);
    fs::create_directory(folder / "folder.cdr");

    // missing.cdr is named but never made, so the folder holds three entries, the number counted
    // at the end.
    std::vector<fs::path> inputs = {folder / "missing.cdr", folder / "empty.cdr", folder / "noise.cdr",
                                    folder / "folder.cdr"};
    // A CMX file is refused like the noise. It is the only input here that needs the samples, so
    // the others are tested without them.
    if (!testsupport::corpusFolder().empty())
        inputs.push_back(corpusFile(kCMX));
    for (const auto& input : inputs) {
        CDR2SVG converter(input.string(), &kInWorker);
        ConversionError error;
        EXPECT_FALSE(converter.convertToSVG(error)) << input;
        EXPECT_EQ(error.code, 10) << input;
        EXPECT_EQ(error.description, "Unsupported file format!");
        EXPECT_EQ(converter.svgData(), nullptr);
    }
    // Nothing appeared beside the inputs.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

TEST(CDR2SVG, UnreadableDrawingIsUnsupported) {
    REQUIRE_CORPUS();
    SKIP_UNLESS_ANOTHER_USER_REACHES();
    testsupport::ScratchFolder folder;
    const fs::path copy = folder / "locked.cdr";
    fs::copy_file(corpusFile(kSmallDrawing), copy);
    // Nobody may read the copy now, its owner included. Root could still read it, which is why the
    // conversion runs unprivileged.
    fs::permissions(copy, fs::perms::none);
    // The function runs in a child, where a failed expectation would not reach this test, so the
    // three checks are folded into the one result handed back.
    const bool refused = testsupport::runUnprivileged([&] {
        CDR2SVG converter(copy.string(), &kInWorker);
        ConversionError error;
        return !converter.convertToSVG(error) && error.code == 10 && !converter.svgData();
    });
    EXPECT_TRUE(refused);
}

TEST(CDR2SVG, TruncatedDrawingFailsCleanly) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    const std::string bytes = testsupport::readFile(corpusFile("Belyayev+myFolio__9182d73475.cdr"));
    // A file of 1000 bytes would be cut to 500, 900 and 64. Whether enough is left to be
    // recognised depends on the cut, so both codes are accepted. The sample must be longer than
    // 100 bytes: below that the unsigned subtraction wraps round and substr keeps the whole file.
    for (std::size_t keep : {bytes.size() / 2, bytes.size() - 100, std::size_t(64)}) {
        const fs::path cut = folder / ("cut" + std::to_string(keep) + ".cdr");
        testsupport::writeFile(cut, bytes.substr(0, keep));
        CDR2SVG converter(cut.string(), &kInWorker);
        ConversionError error;
        EXPECT_FALSE(converter.convertToSVG(error)) << keep;
        EXPECT_TRUE(error.code == 10 || error.code == 11) << error.code;
        EXPECT_EQ(converter.svgData(), nullptr);
    }
}

// This sample is recognised as a drawing, so it gets past code 10 and fails only when it is
// parsed.
TEST(CDR2SVG, ParseFailureIsCode11) {
    REQUIRE_CORPUS();
    CDR2SVG converter(corpusFile(kParseFails).string(), &kInWorker);
    ConversionError error;
    EXPECT_FALSE(converter.convertToSVG(error));
    EXPECT_EQ(error.code, 11);
    EXPECT_EQ(error.description, "SVG Generation failed!");
}

TEST(CDR2SVG, SuccessReplacesDataAndFailureKeepsIt) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    const fs::path drawing = folder / "drawing.cdr";
    fs::copy_file(corpusFile(kSmallDrawing), drawing);
    // The drawings may be read-only, and so their copy: it is written over below.
    fs::permissions(drawing, fs::perms::owner_write, fs::perm_options::add);
    CDR2SVG converter(drawing.string(), &kInWorker);
    ConversionError error;
    ASSERT_TRUE(converter.convertToSVG(error)) << error.description;
    const auto first = converter.svgData();
    ASSERT_TRUE(first);
    ASSERT_TRUE(converter.convertToSVG(error));
    const auto second = converter.svgData();
    // The pointers must differ while the texts are equal: each success makes a new result and
    // leaves the one already handed out as it was.
    EXPECT_NE(first, second);
    EXPECT_EQ(*first, *second);

    // The path stays the same and only the content changes, so the converter has to read the file
    // again rather than rely on its earlier success.
    testsupport::writeFile(drawing, "not a drawing");
    EXPECT_FALSE(converter.convertToSVG(error));
    EXPECT_EQ(converter.svgData(), second);
}

// A drawing whose images cannot be saved would come out without them; it fails instead.
TEST(CDR2SVG, ImagesThatCannotBeSavedFailTheConversion) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    // The child may be another user, who needs access to both the folder and the copy; otherwise
    // the conversion would fail for want of the drawing and not of the image store.
    fs::permissions(folder.path(), fs::perms::all, fs::perm_options::add);
    const fs::path copy = folder / "photos.cdr";
    fs::copy_file(corpusFile("Davron775+corolDrow__56791719f7.cdr"), copy);
    fs::permissions(copy, fs::perms::all, fs::perm_options::add);
    // The store's folder exists and belongs to this user. Run as root, the child below is another user;
    // run by anyone else, it is the same user, and the folder is made read-only for it.
    const std::string store = pictavo::TMPManager::sharedManager().directory();
    ASSERT_FALSE(store.empty());
    const bool root = ::geteuid() == 0;
    if (!root)
        fs::permissions(store, fs::perms::owner_write, fs::perm_options::remove);
    const bool failed = testsupport::runUnprivileged([&] {
        CDR2SVG converter(copy.string());
        ConversionError error;
        return !converter.convertToSVG(error) && error.code == 11 &&
               error.description.starts_with("The drawing's images could not be saved") &&
               !converter.svgData();
    });
    // The store is shared by the whole process, so its folder becomes writable again before the
    // result is checked.
    if (!root)
        fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(failed);
}

// In this process a parse cannot be interrupted: a token cancelled before it is due stops the conversion
// before libcdr sees the drawing, and the converter keeps no data.
TEST(CDR2SVG, ACancelledConversionInThisProcessParsesNothing) {
    REQUIRE_CORPUS();
    CDR2SVG converter(corpusFile(kSmallDrawing).string());
    CancelToken cancel;
    // Cancelling before the call leaves nothing to timing: the token is already set when the
    // conversion first looks at it.
    cancel.cancel();
    ConversionError error;
    EXPECT_FALSE(converter.convertToSVG(error, &cancel));
    EXPECT_TRUE(error.isCancelled());
    EXPECT_EQ(converter.svgData(), nullptr);
}
