#include "viewer/DrawingPrinter.h"

#include "render/Drawing.h"
#include "render/PageBands.h"
#include "render/PrintPlacement.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>

namespace pictavo::viewer {

namespace {
// Stops a job part-way. The PDF engine cannot abort: it would finish a file of the pages so far, which
// is removed rather than left looking like a complete print.
void abandon(QPrinter& printer, QPainter& painter) {
    printer.abort();
    if (painter.isActive())
        painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

struct PaintedBand {
    render::ImageBuffer image;
    bool ok = false;
    std::string error;
};

// Paints a band on a thread of its own, or when asked for if no thread can be had.
std::future<PaintedBand> paintAhead(const render::PageBands& bands, std::size_t index) {
    auto paint = [&bands, index] {
        PaintedBand band;
        band.ok = bands.paint(index, band.image, band.error);
        return band;
    };
    try {
        return std::async(std::launch::async, paint);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, paint);
    }
}
} // namespace

DrawingPrinter::DrawingPrinter(std::shared_ptr<const render::Drawing> drawing, bool fitToPaper,
                               std::size_t maxBandBytes)
    : m_drawing(std::move(drawing)), m_fitToPaper(fitToPaper), m_maxBandBytes(maxBandBytes) {}

std::vector<std::size_t> DrawingPrinter::pagesToPrint(const QPrinter& printer, std::size_t pageCount,
                                                      std::size_t currentPage) {
    std::vector<std::size_t> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        if (currentPage < pageCount)
            pages.push_back(currentPage);
        break;
    case QPrinter::PageRange: {
        // 1-based and inclusive; 0 means no range was given.
        const int from = printer.fromPage(), to = printer.toPage();
        const std::size_t first = from > 0 ? std::size_t(from - 1) : 0;
        const std::size_t last = to > 0 ? std::min(std::size_t(to), pageCount) : pageCount;
        for (std::size_t i = first; i < last; ++i)
            pages.push_back(i);
        break;
    }
    case QPrinter::AllPages:
    case QPrinter::Selection:
        for (std::size_t i = 0; i < pageCount; ++i)
            pages.push_back(i);
        break;
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

QPageLayout DrawingPrinter::sheetLayout(std::size_t index, const QPageLayout& paper) const {
    const Rect box = m_drawing->pageContentBox(index);
    if (box.isEmpty())
        return paper; // a blank page comes out as a blank sheet of the chosen paper
    const auto orientation = render::PrintPlacement::isLandscape(box.width, box.height)
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait;
    if (m_fitToPaper) {
        QPageLayout layout = paper;
        layout.setOrientation(orientation);
        return layout;
    }
    // Sizes close to a standard paper are taken as that paper, so that a printer feeds A4 for an A4 page.
    const QSizeF upright(std::min(box.width, box.height), std::max(box.width, box.height));
    return QPageLayout(QPageSize(upright, QPageSize::Point), orientation, QMarginsF(), QPageLayout::Point);
}

bool DrawingPrinter::print(QPrinter& printer, const std::vector<std::size_t>& pages, const Progress& progress,
                           QString& error) const {
    error.clear();
    if (!m_drawing || pages.empty()) {
        error = QObject::tr("There is no page to print.");
        return false;
    }
    // The paper chosen in the dialog: what the sheets are fitted to, and what the printer is left with for
    // the next dialog, whatever sheets this job took.
    QPageLayout paper = printer.pageLayout();
    paper.setMode(QPageLayout::StandardMode);
    struct KeepPaper {
        QPrinter& printer;
        const QPageLayout& paper;
        ~KeepPaper() { printer.setPageLayout(paper); }
    } keepPaper{printer, paper};
    QPainter painter; // ends before the paper is put back
    for (std::size_t done = 0; done < pages.size(); ++done) {
        const std::size_t index = pages[done];
        if (index >= m_drawing->pageCount())
            continue;
        // The layout of a sheet is set before it starts: before begin for the first, newPage for the others.
        // Pages are placed from the sheet's corner, not from its printable area: the margins are ours to
        // apply. A printer that has no sheet of that size keeps the nearest it has: the page still prints.
        QPageLayout sheet = sheetLayout(index, paper);
        sheet.setMode(QPageLayout::FullPageMode);
        printer.setPageLayout(sheet);
        if (!painter.isActive()) {
            if (!painter.begin(&printer)) {
                error = QObject::tr("The printer could not be started.");
                return false;
            }
            painter.setRenderHint(QPainter::LosslessImageRendering);
        } else if (!printer.newPage()) {
            abandon(printer, painter);
            error = QObject::tr("The printer did not take another sheet.");
            return false;
        }

        const Rect box = m_drawing->pageContentBox(index);
        if (box.isEmpty())
            continue;
        QPageLayout layout = printer.pageLayout();
        layout.setMode(QPageLayout::StandardMode); // for the area inside the margins
        const render::PrintPlacement placement =
            m_fitToPaper
                ? render::PrintPlacement::fitted(box.width, box.height,
                                                 [&] {
                                                     const QRectF r = layout.paintRect(QPageLayout::Point);
                                                     return Rect{r.x(), r.y(), r.width(), r.height()};
                                                 }())
                : render::PrintPlacement::trueSize(box.width, box.height);
        // Bands are painted at the printer's resolution up to kMaxImageDpi and placed on its device pixels;
        // a band is painted while the one before goes to the printer.
        const double deviceDpi = printer.resolution();
        const double imageDpi = std::min(deviceDpi, kMaxImageDpi);
        const double ratio = deviceDpi / imageDpi;
        const render::PageBands bands(*m_drawing, index, placement.scale * imageDpi / 72.0, m_maxBandBytes);
        const QPointF origin(std::round(placement.onSheet.x * deviceDpi / 72.0),
                             std::round(placement.onSheet.y * deviceDpi / 72.0));
        std::future<PaintedBand> next;
        if (bands.count() > 0)
            next = paintAhead(bands, 0);
        for (std::size_t b = 0; b < bands.count(); ++b) {
            if (progress && !progress(done, b, bands.count())) {
                next.wait();
                abandon(printer, painter);
                return false;
            }
            PaintedBand band = next.get();
            if (b + 1 < bands.count())
                next = paintAhead(bands, b + 1);
            if (!band.ok) {
                if (next.valid())
                    next.wait();
                abandon(printer, painter);
                error = QObject::tr("Page %1 could not be painted: %2")
                            .arg(index + 1)
                            .arg(QString::fromStdString(band.error));
                return false;
            }
            // Opaque: read as RGB, so the printer gets no transparency to flatten.
            const QImage image(band.image.pixels.data(), band.image.width, band.image.height,
                               band.image.stride, QImage::Format_RGB32);
            const render::PixelRect rect = bands.band(b);
            painter.drawImage(
                QRectF(origin.x(), origin.y() + rect.y * ratio, rect.width * ratio, rect.height * ratio),
                image);
        }
    }
    if (progress && !progress(pages.size(), 0, 0)) {
        abandon(printer, painter);
        return false;
    }
    if (!painter.isActive()) {
        error = QObject::tr("There is no page to print.");
        return false;
    }
    if (!painter.end()) {
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        error = QObject::tr("The printer could not finish the job.");
        return false;
    }
    return true;
}

} // namespace pictavo::viewer
