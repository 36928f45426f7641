// Converting real drawings into an output folder, and every way that can fail.
#include "convert/FileConversion.h"
#include "base/CancelToken.h"
#include "base/FileURL.h"
#include "base/Log.h"
#include "core/TMPManager.h"
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"
#include "worker/wire/WorkerArguments.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <set>
#include <sys/resource.h>
#include <utime.h>

using namespace pictavo;
using namespace pictavo::convert;
using testsupport::convertFile;
namespace fs = std::filesystem;

namespace {

// Runs real sample drawings through the converter into scratch folders, then checks the reported
// outcome, the file names and the contents. Small readers pull image references, page counts and
// page sizes out of the written text, so that most tests compare facts and not whole files.
// Several tests repeat a conversion in a worker and in this process to hold both to the same
// result. The failure and cancellation tests end by listing the folder, which must hold nothing
// new.
const char* const kWithImages = "Davron775+corolDrow__c7f7bfb0c8.cdr"; // one bitmap used 12 times
const char* const kOtherImages = "lmncafe+greenstar__4bbe1ccc11.cdr";  // 2 bitmaps
const char* const kTwoPages = "rizaldihabibie+book_template__cc40fbc554.cdr";
const char* const kNoImages = "Belyayev+myFolio__9182d73475.cdr";

constexpr OutputFormat kEveryFormat[] = {OutputFormat::SVG, OutputFormat::PDF, OutputFormat::PNG,
                                         OutputFormat::XHTML};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would run on without its drawings.
#define REQUIRE_CORPUS()                                                                                     \
    if (testsupport::corpusFolder().empty())                                                                 \
    GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR

std::string sample(const char* name) {
    return (testsupport::corpusFolder() / name).string();
}

// Sorted, because a directory is listed in no particular order. Hidden files are included, so a
// temporary file left behind shows up in the folder checks.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each distinct value once: a file name, or a whole data: URI for an embedded image. So
// xlink:href="a.png" used twelve times yields one entry, while "#g1" and an empty value yield
// none.
std::set<std::string> imageReferences(const std::string& text) {
    // Found by hand: a regular expression recurses once per character and overflows the stack on the
    // long data: URIs of embedded images.
    static constexpr std::string_view kHref = "xlink:href=\"";
    std::set<std::string> refs;
    for (auto at = text.find(kHref); at != std::string::npos; at = text.find(kHref, at)) {
        // Moves to the first character of the value, which also makes the next search start beyond
        // the match just found.
        at += kHref.size();
        const auto end = text.find('"', at);
        // An attribute that is never closed ends the search, and what was found before it is kept.
        if (end == std::string::npos)
            break;
        if (end > at && text[at] != '#') // references inside the page (gradients) are not images
            refs.insert(text.substr(at, end - at));
    }
    return refs;
}

std::size_t pdfPageCount(const std::string& pdf) {
    // The [^s] keeps out "/Type /Pages", the node that groups the pages; only the single page
    // objects are counted.
    static const std::regex page("/Type\\s*/Page[^s]");
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
}

// Width and height of each page, as the PDF's media boxes or the converted text's root elements say.
std::vector<std::pair<double, double>> sizesIn(const std::string& text, const std::regex& pattern) {
    // The pattern must have two groups that match plain numbers, width first and height second, as
    // std::stod throws on text it cannot read.
    std::vector<std::pair<double, double>> sizes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

std::vector<std::pair<double, double>> pdfPageSizes(const std::string& pdf) {
    // Matches only boxes that start at 0 0, so that the two remaining numbers are the width and
    // height themselves.
    static const std::regex mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    return sizesIn(pdf, mediaBox);
}

std::vector<std::pair<double, double>> drawingPageSizes(const std::string& xhtml) {
    // The # in the raw string's delimiter is needed because the pattern itself contains )" and
    // would end early without it. [^>]* keeps the match inside one tag, and the space before width
    // rules out names that merely end in it.
    static const std::regex root(R"#(<svg id="svgRoot"[^>]* width="([0-9.]+)" height="([0-9.]+)")#");
    return sizesIn(xhtml, root);
}

} // namespace

TEST(FileConversion, SVGTravelsWithItsOwnImagesOnly) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder mine, other;
    // Another drawing with images goes first, so that images of an earlier conversion would be
    // noticed if they travelled with the next one.
    const FileOutcome otherOutcome = convertFile(sample(kOtherImages), {other.path().string()});
    ASSERT_TRUE(otherOutcome.converted) << otherOutcome.error;

    const FileOutcome outcome = convertFile(sample(kWithImages), {mine.path().string()});
    ASSERT_TRUE(outcome.converted) << outcome.error;
    EXPECT_EQ(fs::path(outcome.output).filename(), "Davron775+corolDrow__c7f7bfb0c8.svg");
    const std::string text = testsupport::readFile(outcome.output);
    const auto refs = imageReferences(text);
    // Twelve uses of the same bitmap: one file, in a format every SVG tool reads.
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(fs::path(*refs.begin()).extension(), ".png");
    // The outcome lists full paths, while the SVG refers to the bare name.
    EXPECT_EQ(outcome.otherFiles, std::vector<std::string>{(mine / *refs.begin()).string()});
    // Everything in the folder except the SVG. Comparing it with the references as sets catches a
    // missing file as well as one too many.
    std::set<std::string> files;
    for (const auto& name : entries(mine.path()))
        if (name != "Davron775+corolDrow__c7f7bfb0c8.svg")
            files.insert(name);
    // Every reference is a bare name of a file beside the SVG, and nothing else was copied there.
    EXPECT_EQ(refs, files);
    EXPECT_EQ(text.find("file://"), std::string::npos);
    // The temporary copies are gone once the drawing is written.
    const fs::path store = TMPManager::sharedManager().directory();
    // The store is searched for the same stem with .bmp, the form the bitmap had there before it
    // was written out as .png.
    for (const auto& name : refs)
        EXPECT_FALSE(fs::exists(store / fs::path(name).replace_extension(".bmp"))) << name;
}

TEST(FileConversion, NeverOverwritesAndNumbersOutputs) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    // Takes the name the first conversion would use, so the outputs must move on to _1 and _2, and
    // this text must survive both.
    testsupport::writeFile(folder / "Belyayev+myFolio__9182d73475.svg", "keep me");
    const FileOutcome first = convertFile(sample(kNoImages), {folder.path().string()});
    const FileOutcome second = convertFile(sample(kNoImages), {folder.path().string()});
    ASSERT_TRUE(first.converted && second.converted);
    EXPECT_EQ(fs::path(first.output).filename(), "Belyayev+myFolio__9182d73475_1.svg");
    EXPECT_EQ(fs::path(second.output).filename(), "Belyayev+myFolio__9182d73475_2.svg");
    EXPECT_EQ(testsupport::readFile(folder / "Belyayev+myFolio__9182d73475.svg"), "keep me");
}

TEST(FileConversion, StandalonePagesBesideTheSVG) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string()};
    options.svgPages = true;
    const FileOutcome outcome = convertFile(sample(kTwoPages), options);
    ASSERT_TRUE(outcome.converted) << outcome.error;
    EXPECT_EQ(outcome.pages, 2u);
    // The pages carry the drawing's name with -p1 and -p2 and stand beside the main SVG; each must
    // be a complete XML document of its own.
    for (const char* name : {"rizaldihabibie+book_template__cc40fbc554-p1.svg",
                             "rizaldihabibie+book_template__cc40fbc554-p2.svg"}) {
        const std::string page = testsupport::readFile(folder / name);
        std::string message;
        EXPECT_TRUE(testsupport::isWellFormedXML(page, &message)) << name << message;
        EXPECT_NE(page.find("viewBox="), std::string::npos);
    }
}

TEST(FileConversion, EveryFormatNamedAfterTheDrawing) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string(), OutputFormat::PNG};
    options.dpi = 48;
    const FileOutcome png = convertFile(sample(kTwoPages), options);
    ASSERT_TRUE(png.converted) << png.error;
    // PNG output is one file per page: the first is the outcome's output, the rest are in
    // otherFiles.
    EXPECT_EQ(fs::path(png.output).filename(), "rizaldihabibie+book_template__cc40fbc554-p1.png");
    EXPECT_EQ(png.otherFiles, std::vector<std::string>{
                                  (folder / "rizaldihabibie+book_template__cc40fbc554-p2.png").string()});

    // The same options go on to the next format in the same folder; the differing extensions keep
    // the names free of numbers.
    options.format = OutputFormat::XHTML;
    const FileOutcome xhtml = convertFile(sample(kOtherImages), options);
    ASSERT_TRUE(xhtml.converted) << xhtml.error;
    EXPECT_EQ(fs::path(xhtml.output).filename(), "lmncafe+greenstar__4bbe1ccc11.xhtml");
    const std::string text = testsupport::readFile(xhtml.output);
    EXPECT_NE(text.find("<html"), std::string::npos);
    for (const auto& name : imageReferences(text))
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(imageReferences(text).size(), 2u);

    options.format = OutputFormat::SVG;
    // With embedding on, the SVG stands alone: no files beside it, and its images are data: URIs.
    options.embedImages = true;
    const FileOutcome svg = convertFile(sample(kOtherImages), options);
    ASSERT_TRUE(svg.converted) << svg.error;
    EXPECT_TRUE(svg.otherFiles.empty());
    // rfind with position 0 looks only at the start, so a result of 0 means the reference begins
    // with this prefix.
    for (const auto& ref : imageReferences(testsupport::readFile(svg.output)))
        EXPECT_EQ(ref.rfind("data:image/png;base64,", 0), 0u);
}

TEST(FileConversion, PDFAsOneSheetOrOnePagePerPage) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string(), OutputFormat::PDF};
    const FileOutcome sheet = convertFile(sample(kTwoPages), options);
    // The first conversion used the default layout, a single sheet. This one writes to the same
    // folder, so its PDF gets the name with _1.
    options.pdfLayout = PdfLayout::Pages;
    const FileOutcome pages = convertFile(sample(kTwoPages), options);
    ASSERT_TRUE(sheet.converted && pages.converted) << sheet.error << pages.error;
    EXPECT_EQ(fs::path(sheet.output).filename(), "rizaldihabibie+book_template__cc40fbc554.pdf");
    EXPECT_EQ(fs::path(pages.output).filename(), "rizaldihabibie+book_template__cc40fbc554_1.pdf");
    const std::string sheetPDF = testsupport::readFile(sheet.output);
    const std::string pagesPDF = testsupport::readFile(pages.output);
    EXPECT_EQ(sheetPDF.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdfPageCount(sheetPDF), 1u);
    EXPECT_EQ(pdfPageCount(pagesPDF), 2u);
}

// The same drawing gives the same bytes, in a worker and in this process alike: a PDF states the
// drawing's modification time (or SOURCE_DATE_EPOCH), never the clock. XHTML is left out: its image names
// are made fresh each time.
TEST(FileConversion, TheSameDrawingGivesTheSameBytes) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    const fs::path drawing = folder.path() / "drawing.cdr";
    // A copy, so that its modification time can be set without touching the sample.
    fs::copy_file(sample(kOtherImages), drawing);
    const utimbuf times{978307200, 978307200}; // 2001-01-01
    ASSERT_EQ(::utime(drawing.c_str(), &times), 0);

    for (const bool inWorker : {true, false})
        for (const auto format : {OutputFormat::SVG, OutputFormat::PDF, OutputFormat::PNG}) {
            std::string outputs[2];
            for (std::string& output : outputs) {
                // Each run gets a new folder, so that both write the same file name and neither is
                // numbered.
                testsupport::ScratchFolder out;
                OutputOptions options{out.path().string(), format};
                // Embedding puts the images into the compared file itself, so a difference in them
                // is seen and no image file name can vary between runs.
                options.embedImages = true;
                const FileOutcome outcome = testsupport::converter(inWorker).convertFile(drawing, options);
                ASSERT_TRUE(outcome.converted) << outcome.error;
                output = testsupport::readFile(outcome.output);
            }
            // EXPECT_TRUE on a comparison, because EXPECT_EQ would print both files in full when
            // they differ.
            EXPECT_TRUE(outputs[0] == outputs[1]) << "format " << static_cast<int>(format) << ", "
                                                  << (inWorker ? "in a worker" : "in this process");
            // The only format here that states a time: it must be the one given to the copy above,
            // in UTC.
            if (format == OutputFormat::PDF)
                EXPECT_NE(outputs[0].find("/CreationDate (20010101000000Z)"), std::string::npos);
        }

    // Workers inherit the variable from the program's start; this process reads it now.
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    testsupport::ScratchFolder out;
    const FileOutcome pdf =
        testsupport::inThisProcess().convertFile(drawing, {out.path().string(), OutputFormat::PDF});
    ::unsetenv("SOURCE_DATE_EPOCH");
    // Checked only after the variable has been removed: a failing ASSERT leaves the test at once
    // and would otherwise pass the variable on to later tests.
    ASSERT_TRUE(pdf.converted) << pdf.error;
    EXPECT_NE(testsupport::readFile(pdf.output).find("/CreationDate (20231114221320Z)"), std::string::npos);
}

TEST(FileConversion, PageFramingReachesTheWorkerAndTheInProcessExport) {
    for (const auto framing : {Framing::Content, Framing::Page}) {
        OutputOptions options;
        options.framing = framing;
        OutputOptions back;
        // Starts with the opposite framing, so the check succeeds only if the arguments really
        // carry the value across.
        back.framing = framing == Framing::Page ? Framing::Content : Framing::Page;
        ASSERT_TRUE(fromWorkerArguments(toWorkerArguments(options), back));
        EXPECT_EQ(back.framing, framing);
    }
    auto arguments = toWorkerArguments({});
    // A word the parser does not know must make it refuse the arguments, not fall back to a
    // default.
    arguments[6] = "paper";
    OutputOptions ignored;
    EXPECT_FALSE(fromWorkerArguments(arguments, ignored));
    OutputOptions unchecked, back;
    unchecked.previewCheck = false;
    ASSERT_TRUE(fromWorkerArguments(toWorkerArguments(unchecked), back));
    EXPECT_FALSE(back.previewCheck);

    // Placed here and not at the top, so that the argument checks above run even without the
    // sample drawings.
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    OutputOptions options{folder.path().string(), OutputFormat::XHTML};
    const FileOutcome xhtml = convertFile(sample(kTwoPages), options);
    ASSERT_TRUE(xhtml.converted) << xhtml.error;
    // The page sizes stated in the XHTML are the yardstick for the PDFs below.
    const auto pageSizes = drawingPageSizes(testsupport::readFile(xhtml.output));
    // Asserted, because the loop below reads both entries by index; the same holds for pageFramed.
    ASSERT_EQ(pageSizes.size(), 2u);

    options.format = OutputFormat::PDF;
    options.pdfLayout = PdfLayout::Pages;
    for (const bool inWorker : {true, false}) {
        SCOPED_TRACE(inWorker ? "in a worker" : "in this process");
        const FileConverter& converter = testsupport::converter(inWorker);
        options.framing = Framing::Page;
        const FileOutcome page = converter.convertFile(sample(kTwoPages), options);
        options.framing = Framing::Content;
        const FileOutcome content = converter.convertFile(sample(kTwoPages), options);
        ASSERT_TRUE(page.converted && content.converted) << page.error << content.error;
        const auto pageFramed = pdfPageSizes(testsupport::readFile(page.output));
        ASSERT_EQ(pageFramed.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // Both numbers were read from decimal text, so a difference from rounding is allowed.
            EXPECT_NEAR(pageFramed[i].first, pageSizes[i].first, 0.01) << "page " << i + 1;
            EXPECT_NEAR(pageFramed[i].second, pageSizes[i].second, 0.01) << "page " << i + 1;
        }
        // Framing by content must give other page sizes than framing by page; if the option were
        // ignored, the two lists would be equal.
        EXPECT_NE(pdfPageSizes(testsupport::readFile(content.output)), pageFramed);
    }
}

TEST(FileConversion, FailuresLeaveTheFolderAsItWas) {
    REQUIRE_CORPUS();
    testsupport::ScratchFolder folder;
    testsupport::writeFile(folder / "junk.cdr", "not a drawing at all");
    // Each case breaks at a different point: unreadable content, a drawing that cannot be
    // generated, a missing input, a missing output folder, and a folder given as input. The error
    // is only a part of the message to look for.
    const struct {
        std::string input, folder;
        OutputFormat format;
        const char* error;
    } cases[] = {
        {(folder / "junk.cdr").string(), folder.path().string(), OutputFormat::SVG,
         "Unsupported file format!"},
        {sample("Davron775+corolDrow__fd1588d131.cdr"), folder.path().string(), OutputFormat::PDF,
         "SVG Generation failed!"},
        {(folder / "missing.cdr").string(), folder.path().string(), OutputFormat::SVG, "No such file"},
        {sample(kNoImages), (folder / "no-such-folder").string(), OutputFormat::PDF, "does not exist"},
        {folder.path().string(), folder.path().string(), OutputFormat::SVG, "folder"},
    };
    for (const auto& c : cases) {
        const FileOutcome outcome = convertFile(c.input, {c.folder, c.format});
        EXPECT_FALSE(outcome.converted) << c.input;
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        EXPECT_TRUE(outcome.output.empty());
    }
    // Lists subfolders too, so it also shows that the missing output folder was not created along
    // the way.
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"junk.cdr"});
}

TEST(FileConversion, UnwritableFolderFailsWithoutLeftovers) {
    REQUIRE_CORPUS();
    // The conversion below runs as another user, who must be able to read the sample; otherwise
    // the failure would say nothing about the output folder.
    SKIP_UNLESS_ANOTHER_USER_REACHES(sample(kWithImages));
    testsupport::ScratchFolder folder;
    // Read and enter for everyone, write for nobody, the owner included.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    for (OutputFormat format : kEveryFormat) {
        // Needed because root is not held back by permission bits, so under root the conversion
        // would simply succeed.
        const bool failedCleanly = testsupport::runUnprivileged([&] {
            setLoggingEnabled(false);
            const FileOutcome outcome = convertFile(sample(kWithImages), {folder.path().string(), format});
            return !outcome.converted && outcome.error.find("Permission denied") != std::string::npos;
        });
        EXPECT_TRUE(failedCleanly);
    }
    EXPECT_TRUE(entries(folder.path()).empty());
}

TEST(FileConversion, FullDiskFailsWithoutLeftovers) {
    REQUIRE_CORPUS();
    SKIP_UNLESS_ANOTHER_USER_REACHES(sample(kNoImages));
    testsupport::ScratchFolder folder;
    for (OutputFormat format : kEveryFormat) {
        // A file size limit makes writes fail the way a full disk does.
        const bool failedCleanly = testsupport::runUnprivileged([&] {
            // By default this signal ends the process at the first write beyond the limit.
            // Ignored, the write returns an error instead, which the converter can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // 4096 bytes as both soft and hard limit. It is set inside the unprivileged run, so
            // that the test program's own files are not limited; processes started from there
            // inherit it.
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            const FileOutcome outcome = convertFile(sample(kNoImages), {folder.path().string(), format});
            // Told with the output that was asked for, never the hidden file it is written through.
            const std::string asked = (folder / "Belyayev+myFolio__9182d73475").string() +
                                      (format == OutputFormat::PDF     ? ".pdf"
                                       : format == OutputFormat::PNG   ? ".png"
                                       : format == OutputFormat::XHTML ? ".xhtml"
                                                                       : ".svg");
            // Three conditions: the conversion failed, the message opens with the path that was
            // asked for, and the hidden temporary name appears nowhere in it.
            return !outcome.converted && outcome.error.starts_with("Cannot write \"" + asked + "\": ") &&
                   outcome.error.find(".pictavo-") == std::string::npos;
        });
        EXPECT_TRUE(failedCleanly) << static_cast<int>(format);
        // Checked after each format, so a leftover is blamed on the format that made it.
        EXPECT_TRUE(entries(folder.path()).empty()) << static_cast<int>(format);
    }
}

// A conversion cancelled before its turn, in a worker or in this process: stopped, not failed, and
// nothing written (no worker is started for it).
TEST(FileConversion, ACancelledConversionIsStoppedAndWritesNothing) {
    REQUIRE_CORPUS();
    CancelToken cancel;
    // Cancelled before the conversion is even asked for, so the outcome does not depend on timing.
    cancel.cancel();
    for (const bool inWorker : {true, false}) {
        SCOPED_TRACE(inWorker ? "worker" : "in process");
        testsupport::ScratchFolder out;
        OutputOptions options;
        options.folder = out.path().string();
        const FileOutcome outcome =
            testsupport::converter(inWorker).convertFile(sample(kWithImages), options, &cancel);
        EXPECT_FALSE(outcome.converted);
        // Being stopped is reported apart from converted, so a caller can tell a cancelled drawing
        // from a failed one.
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.error, kStoppedText);
        EXPECT_TRUE(entries(out.path()).empty());
    }
}
