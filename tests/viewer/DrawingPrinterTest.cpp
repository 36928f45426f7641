// Printing a drawing through Qt's printer, to a PDF file read back: one sheet per page at the page's own
// size and orientation, or fitted to the paper; bands at the printer's resolution joining without seams;
// the page range of the dialog; a cancelled job leaving nothing.
#include "viewer/DrawingPrinter.h"
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using pictavo::Framing;
using pictavo::render::Drawing;
using pictavo::viewer::DrawingPrinter;

namespace {

// Two pages of different size and orientation, each filled black to its edges, the first with a red
// square off its page (to its left), which a whole page clips.
std::shared_ptr<const Drawing> twoPages() {
    const std::string portrait = render_test::svgPage(render_test::rect(0, 0, 300, 400, "fill:#000000") +
                                                          render_test::rect(-80, 100, 50, 50, "fill:#ff0000"),
                                                      "width=\"300\" height=\"400\"");
    const std::string landscape = render_test::svgPage(render_test::rect(0, 0, 500, 200, "fill:#000000"),
                                                       "width=\"500\" height=\"200\"");
    std::string error;
    std::shared_ptr<const Drawing> drawing = Drawing::fromConvertedData(
        std::make_shared<const std::string>(render_test::xhtmlDocument({portrait, landscape})), {}, error,
        true, Drawing::Prepare::Nothing, Framing::Page);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

void printToFile(QPrinter& printer, const fs::path& file, int dpi) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(dpi);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)));
}

// Page images of a PDF at dpi, by poppler's rasteriser; nothing when it is not installed.
std::optional<std::vector<QImage>> rasterise(const fs::path& pdf, int dpi) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        return std::nullopt;
    const fs::path prefix = pdf.parent_path() / "page";
    QProcess process;
    process.start(pdftoppm, {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf.string()),
                             QString::fromStdString(prefix.string())});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::vector<QImage>{};
    std::vector<QImage> pages;
    for (int i = 1;; ++i) {
        const QImage image(QString::fromStdString(prefix.string()) + QStringLiteral("-%1.png").arg(i));
        if (image.isNull())
            break;
        pages.push_back(image);
    }
    return pages;
}

// The bounding box of the dark pixels, how many light ones lie inside it, and whether any pixel is reddish.
struct Ink {
    QRect box;
    int gaps = 0;
    bool red = false;
};

Ink inkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                ink.box |= QRect(x, y, 1, 1);
            if (c.red() > 150 && c.green() < 100)
                ink.red = true;
        }
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
        for (int x = ink.box.left(); x <= ink.box.right(); ++x)
            if (qGray(image.pixel(x, y)) > 128)
                ++ink.gaps;
    return ink;
}

} // namespace

TEST(DrawingPrinter, EverySheetIsItsPageAtTrueSizeOrThePaperWhenFitted) {
    const auto drawing = twoPages();
    ASSERT_TRUE(drawing);
    struct Case {
        const char* name;
        bool fit;
        int dpi;
        std::size_t bandBytes;
        std::vector<std::pair<double, double>> sheets;
    };
    const Case cases[] = {
        {"true size", false, 150, DrawingPrinter::kDefaultBandBytes, {{300, 400}, {500, 200}}},
        // Many bands a page, painted at half the printer's resolution: they must join without a gap.
        {"true size in bands at a printer's resolution", false, 1200, 1 << 20, {{300, 400}, {500, 200}}},
        {"fitted to A4", true, 150, DrawingPrinter::kDefaultBandBytes, {{595, 842}, {842, 595}}},
        {"fitted in bands", true, 600, 1 << 20, {{595, 842}, {842, 595}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder folder;
        const fs::path pdf = folder / "printed.pdf";
        QPrinter printer;
        printToFile(printer, pdf, c.dpi);
        std::size_t most = 0;
        QString error;
        const bool ok = DrawingPrinter(drawing, c.fit, c.bandBytes)
                            .print(
                                printer, {0, 1},
                                [&](std::size_t, std::size_t, std::size_t bands) {
                                    most = std::max(most, bands);
                                    return true;
                                },
                                error);
        ASSERT_TRUE(ok) << error.toStdString();
        if (c.bandBytes < DrawingPrinter::kDefaultBandBytes)
            EXPECT_GT(most, 3u) << "one band held the whole page";

        const auto sizes = render_test::pdfPageSizes(testsupport::readFile(pdf));
        ASSERT_EQ(sizes.size(), c.sheets.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_NEAR(sizes[i].first, c.sheets[i].first, 1) << "sheet " << i + 1;
            EXPECT_NEAR(sizes[i].second, c.sheets[i].second, 1) << "sheet " << i + 1;
        }

        // Read back as pixels: where the black pages landed, at one pixel per point.
        const auto pages = rasterise(pdf, 72);
        if (!pages) {
            std::cout << "pdftoppm not installed: the placement on the sheets is not checked\n";
            continue;
        }
        ASSERT_EQ(pages->size(), 2u);
        const std::pair<double, double> pageSizes[] = {{300, 400}, {500, 200}};
        for (std::size_t i = 0; i < 2; ++i) {
            const Ink ink = inkOf((*pages)[i]);
            EXPECT_FALSE(ink.red) << "page " << i + 1 << " shows what lies off its page";
            EXPECT_EQ(ink.gaps, 0) << "page " << i + 1 << " has light lines across it";
            const auto [w, h] = pageSizes[i];
            if (!c.fit) {
                // The sheet is the page: black edge to edge, at one point per unit.
                EXPECT_EQ(ink.box, (*pages)[i].rect()) << "page " << i + 1;
                EXPECT_NEAR((*pages)[i].width(), w, 1);
                continue;
            }
            // Fitted: as large as the paper less its margins allows, centred.
            const double sheetW = c.sheets[i].first, sheetH = c.sheets[i].second;
            const double scale = std::min((sheetW - 72) / w, (sheetH - 72) / h);
            EXPECT_NEAR(ink.box.width(), w * scale, 2) << "page " << i + 1;
            EXPECT_NEAR(ink.box.height(), h * scale, 2) << "page " << i + 1;
            EXPECT_NEAR(ink.box.center().x(), sheetW / 2, 2) << "page " << i + 1;
            EXPECT_NEAR(ink.box.center().y(), sheetH / 2, 2) << "page " << i + 1;
        }
    }
}

TEST(DrawingPrinter, PrintsTheRangeTheDialogAsksForInItsOrder) {
    struct Case {
        const char* name;
        QPrinter::PrintRange range;
        int from, to;
        QPrinter::PageOrder order;
        std::vector<std::size_t> pages;
    };
    const Case cases[] = {
        {"all", QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst, {0, 1, 2, 3}},
        {"from 2 to 3", QPrinter::PageRange, 2, 3, QPrinter::FirstPageFirst, {1, 2}},
        {"to beyond the end", QPrinter::PageRange, 3, 9, QPrinter::FirstPageFirst, {2, 3}},
        {"the page in view", QPrinter::CurrentPage, 0, 0, QPrinter::FirstPageFirst, {2}},
        {"last page first", QPrinter::AllPages, 0, 0, QPrinter::LastPageFirst, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        QPrinter printer;
        printer.setPrintRange(c.range);
        printer.setFromTo(c.from, c.to);
        printer.setPageOrder(c.order);
        EXPECT_EQ(DrawingPrinter::pagesToPrint(printer, 4, 2), c.pages) << c.name;
    }
}

TEST(DrawingPrinter, ACancelledJobLeavesNoFile) {
    const auto drawing = twoPages();
    ASSERT_TRUE(drawing);
    testsupport::ScratchFolder folder;
    const fs::path pdf = folder / "printed.pdf";
    QPrinter printer;
    printToFile(printer, pdf, 150);
    int calls = 0;
    QString error;
    // Stopped while the second page is painted.
    EXPECT_FALSE(DrawingPrinter(drawing, false)
                     .print(
                         printer, {0, 1},
                         [&](std::size_t pagesDone, std::size_t, std::size_t) {
                             ++calls;
                             return pagesDone < 1;
                         },
                         error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(calls, 1);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST(DrawingPrinter, AFileThatCannotBeWrittenIsAnError) {
    const auto drawing = twoPages();
    ASSERT_TRUE(drawing);
    testsupport::ScratchFolder folder;
    QPrinter printer;
    printToFile(printer, folder / "missing" / "printed.pdf", 150);
    QString error;
    EXPECT_FALSE(DrawingPrinter(drawing, false).print(printer, {0, 1}, {}, error));
    EXPECT_FALSE(error.isEmpty());
}
