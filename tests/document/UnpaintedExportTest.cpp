// The outputs written without the renderer are the ones the document view writes: on every sample drawing,
// the page-framed SVG document from its pages alone against the one from the view that loaded and framed
// every page in librsvg, and the XHTML against the drawing's.
#include "document/ConvertedDrawing.h"
#include "document/DocumentExports.h"
#include "render/Drawing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using pictavo::ConversionError;
using pictavo::Framing;
using pictavo::document::ConvertedDrawing;
using pictavo::document::DocumentExports;
using pictavo::document::DocumentPages;
using pictavo::document::ExportResult;
using pictavo::document::ExportTarget;
using pictavo::document::ImageExport;
using pictavo::document::SvgExportOptions;
using pictavo::render::Drawing;

namespace {

// Every file the export wrote, by name, with its bytes.
std::vector<std::pair<std::string, std::string>> written(const ExportResult& result) {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(fs::path(result.output).filename().string(), testsupport::readFile(result.output));
    for (const auto& path : result.otherFiles)
        files.emplace_back(fs::path(path).filename().string(), testsupport::readFile(path));
    // The main output stays first and is matched in place; only the files after it are sorted, so
    // the order in which an export lists them does not count. The first entry is added
    // unconditionally, so the range is valid even with no other files.
    std::sort(files.begin() + 1, files.end());
    return files;
}

} // namespace

TEST(UnpaintedExport, CorpusDocumentsAreTheViewsByteForByte) {
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    // Counts the drawings whose pages are compared without a view, so that the end of the test can
    // tell whether that comparison ran at all.
    std::size_t unmeasured = 0;
    for (const auto& entry : fs::directory_iterator(testsupport::corpusFolder())) {
        if (entry.path().extension() != ".cdr")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ConversionError error;
        const auto converted = ConvertedDrawing::open(entry.path().string(), error);
        if (!converted)
            continue; // the drawings the converter refuses fail alike either way
        std::string viewError;
        const auto drawing =
            Drawing::fromConvertedData(converted->xhtmlData(), converted->imageURLs(), viewError, false,
                                       Drawing::Prepare::Nothing, Framing::Page);
        ASSERT_TRUE(drawing) << viewError;
        // The same converted text, framed the same way, now loaded without a drawing. The page
        // counts must agree before files are compared, since the options ask for a file for every
        // page.
        DocumentPages pages;
        std::string pagesError;
        ASSERT_TRUE(pages.load(converted->xhtml(), Framing::Page, pagesError)) << pagesError;
        ASSERT_EQ(pages.pageCount(), drawing->pageCount());

        const SvgExportOptions options{false, true}; // the document and every page alone
        // Each export gets a folder of its own but the same base name: neither can overwrite the
        // other, and the file names can be compared along with the bytes.
        testsupport::ScratchFolder withView, withoutView;
        ExportResult viewResult, pagesResult;
        std::string exportError;
        ASSERT_TRUE(
            drawing->writeSVG(ExportTarget{withView.path().string(), "d"}, options, viewResult, exportError))
            << exportError;
        // Pages that need measuring are left out of this comparison; the others are laid out
        // before they are written.
        if (!pages.needsMeasuring()) {
            ++unmeasured;
            pages.layOut();
            ImageExport images;
            ASSERT_TRUE(images.load(converted->imageURLs(), ImageExport::Encoding::PNG, exportError))
                << exportError;
            ASSERT_TRUE(DocumentExports::writeSVG(pages, images,
                                                  ExportTarget{withoutView.path().string(), "d"}, options,
                                                  pagesResult, exportError))
                << exportError;
            // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so a difference does not
            // print whole files into the log.
            EXPECT_TRUE(written(pagesResult) == written(viewResult));
        }

        // The XHTML is compared for every drawing that opened, measured or not, as it is written
        // from the converted text and images and not from the laid-out pages. Both results are
        // filled again here, so they are read only after these two calls.
        testsupport::ScratchFolder xhtmlFromDrawing, xhtmlAlone;
        ASSERT_TRUE(drawing->writeXHTML(ExportTarget{xhtmlFromDrawing.path().string(), "d"}, viewResult,
                                        exportError));
        ASSERT_TRUE(DocumentExports::writeXHTML(converted->xhtml(), converted->imageURLs(),
                                                ExportTarget{xhtmlAlone.path().string(), "d"}, pagesResult,
                                                exportError));
        EXPECT_TRUE(written(pagesResult) == written(viewResult));
    }
    // Without this the test would pass if every drawing were refused or needed measuring, having
    // compared no SVG at all.
    EXPECT_GT(unmeasured, 0u) << "no sample drawing has pages that state their size";
}
