// Prints a drawing on a QPrinter: every page on its own sheet, at its true size (the sheet is the page,
// 1 unit = 1 pt) or fitted to the printer's paper, pages wider than tall on landscape sheets. Pages are
// painted through the renderer in bands at the printer's resolution (up to kMaxImageDpi). QPainter may paint
// on a printer off the GUI thread, so a long job runs on the thread pool while the window stays responsive.
#pragma once

#include <QPageLayout>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class DrawingPrinter {
  public:
    // Pages are painted at the printer's resolution up to this; a printer of finer resolution gets them
    // scaled. A sheet of A4 at 1200 dpi is 140 million pixels: several times as long to paint and to
    // compress as at 600, for detail no eye finds on paper.
    static constexpr double kMaxImageDpi = 600;
    static constexpr std::size_t kDefaultBandBytes = std::size_t(32) << 20;

    // After each band: the position in the job (pages before this one, and of this page's bands the
    // ones done and their number). False stops the job.
    using Progress = std::function<bool(std::size_t pagesDone, std::size_t bandsDone, std::size_t bandCount)>;

    // drawing: in page framing, so that each page is its page rectangle.
    // maxBandBytes: how much of a page is painted at once.
    DrawingPrinter(std::shared_ptr<const render::Drawing> drawing, bool fitToPaper,
                   std::size_t maxBandBytes = kDefaultBandBytes);

    // The pages the printer's range asks for, 0-based, in printing order: all of them, the dialog's
    // from–to, or currentPage alone.
    static std::vector<std::size_t> pagesToPrint(const QPrinter& printer, std::size_t pageCount,
                                                 std::size_t currentPage);

    // The sheet of page index: the page's own size at true size, else paper turned as the page is.
    QPageLayout sheetLayout(std::size_t index, const QPageLayout& paper) const;

    // Prints pages, each on its own sheet. False with an error when the printer or the painting failed;
    // false with an empty error when progress stopped the job (the printer is aborted: nothing is
    // printed or written).
    bool print(QPrinter& printer, const std::vector<std::size_t>& pages, const Progress& progress,
               QString& error) const;

  private:
    std::shared_ptr<const render::Drawing> m_drawing;
    bool m_fitToPaper;
    std::size_t m_maxBandBytes;
};

} // namespace pictavo::viewer
