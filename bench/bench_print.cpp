// Printing through the viewer's printer to a PDF file, per drawing and resolution: the time to paint every
// page in bands alone, the time of the whole print (bands painted and handed to Qt's PDF engine, which
// compresses them), and the size of the file. Whole pages at their true size, as File ▸ Print does.
//
//   bench_print [-r DPI[,DPI...]] [--fit] [--keep] -o SCRATCH_FOLDER DRAWING...
//
// --keep leaves the PDF of each drawing and resolution in the scratch folder, to look at.
#include "render/Drawing.h"
#include "render/PageBands.h"
#include "viewer/DrawingPrinter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

// The steady clock never steps back, so a change of the system time can't spoil a measurement; the
// double keeps fractions of a millisecond.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // the bench then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> resolutions = {300, 600, 1200};
    bool fit = false;
    bool keep = false;
    fs::path scratch;
    std::vector<std::string> drawings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-r") && i + 1 < argc) {
            // A given list replaces the default resolutions instead of adding to them.
            resolutions.clear();
            for (const QString& dpi : QString(argv[++i]).split(','))
                resolutions.push_back(dpi.toInt());
        } else if (!std::strcmp(argv[i], "--fit")) {
            fit = true;
        } else if (!std::strcmp(argv[i], "--keep")) {
            keep = true;
        } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            scratch = argv[++i];
        } else {
            drawings.push_back(argv[i]);
        }
    }
    if (scratch.empty() || drawings.empty()) {
        std::fprintf(stderr,
                     "usage: bench_print [-r DPI[,DPI...]] [--fit] [--keep] -o SCRATCH_FOLDER DRAWING...\n");
        return 2;
    }
    fs::create_directories(scratch);
    std::printf("%-48s %5s %5s %7s %10s %10s %9s\n", "drawing", "pages", "dpi", "bands", "paint ms",
                "print ms", "PDF MB");
    for (const auto& path : drawings) {
        ConversionError error;
        // Opened once per drawing, outside both timers, and shared by the runs at each resolution.
        std::shared_ptr<const render::Drawing> drawing =
            render::Drawing::open(path, error, render::Drawing::Prepare::Nothing, Framing::Page);
        // A drawing that can't be opened gets its own row and the run goes on; the exit status
        // stays 0.
        if (!drawing) {
            std::printf("%-48s failed: %s\n", fs::path(path).filename().c_str(), error.description.c_str());
            continue;
        }
        // Zero-based page indexes: three pages give 0, 1, 2. The same list drives the painting
        // loop and the print, so both times cover the same pages.
        std::vector<std::size_t> pages;
        for (std::size_t i = 0; i < drawing->pageCount(); ++i)
            pages.push_back(i);
        for (const int dpi : resolutions) {
            std::size_t bandCount = 0;
            auto start = std::chrono::steady_clock::now();
            for (const std::size_t page : pages) {
                // Scale in pixels per point, at 72 points to the inch: 300 dpi gives 4.1667. With
                // an integer 72 the division would cut that to 4.
                const render::PageBands bands(*drawing, page, dpi / 72.0);
                bandCount += bands.count();
                for (std::size_t b = 0; b < bands.count(); ++b) {
                    // A new buffer for each band, dropped after painting, so finished bands don't
                    // pile up in memory.
                    render::ImageBuffer out;
                    std::string paintError;
                    bands.paint(b, out, paintError);
                }
            }
            const double paintMs = msSince(start);

            // With --keep, map.cdr at 600 dpi becomes map-600.pdf; otherwise one name serves each
            // run in turn.
            const fs::path pdf =
                scratch / (keep ? fs::path(path).stem().string() + "-" + std::to_string(dpi) + ".pdf"
                                : "bench_print.pdf");
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(dpi);
            printer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)));
            QString printError;
            // Restarted only after the printer is set up, so the setup stays out of the print
            // time.
            start = std::chrono::steady_clock::now();
            const bool ok = viewer::DrawingPrinter(drawing, fit).print(printer, pages, {}, printError);
            const double printMs = msSince(start);
            // Read before the file is removed below. A failed print or an absent file counts as 0,
            // since file_size would throw on a missing one; 5242880 bytes show as 5.00.
            const double megabytes = ok && fs::exists(pdf) ? fs::file_size(pdf) / 1048576.0 : 0;
            std::printf("%-48s %5zu %5d %7zu %10.0f %10.0f %9.2f%s\n", fs::path(path).filename().c_str(),
                        pages.size(), dpi, bandCount, paintMs, printMs, megabytes,
                        ok ? "" : (" " + printError.toStdString()).c_str());
            // Shows each row as soon as it is measured, even when the output goes to a pipe or
            // file.
            std::fflush(stdout);
            if (!keep)
                fs::remove(pdf);
        }
    }
    return 0;
}
