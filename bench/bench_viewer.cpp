// The drawing view under a drag: opens the largest drawing of a folder, shows it offscreen at x4 and drags
// across it step by step as a hand would (one step per 16 ms frame). Prints the longest time the GUI thread
// was busy at once (target: under 16 ms), paint times, how long tiles take to arrive, and memory.
//
//   bench_viewer [--grab DIR] [FOLDER|DRAWING]     (default: $PICTAVO_CORPUS_DIR)
// --grab saves what the window shows (fitted, at x4, after the drag) as PNG files in DIR, to look at.
// In a folder it also opens the drawing with the most pages beside a page sidebar and times the way from
// open to every thumbnail painted with the GUI thread's longest stall meanwhile (target: under 16 ms), and
// times a find (text read, folded, searched) over every drawing of the folder.
#include "document/PageText.h"
#include "document/TextSearch.h"
#include "render/Drawing.h"
#include "render/tiles/TileGrid.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/PageSidebar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

void grab(QWidget* widget, const fs::path& folder, const char* name) {
    if (!folder.empty())
        widget->grab().save(QString::fromStdString((folder / name).string()));
}

// Kilobytes from /proc/self/status: VmRSS now, VmHWM the peak.
long statusKB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

double ms(qint64 ns) {
    return ns / 1e6;
}

// CPU time of the calling thread: the busy stretches without the time the machine gave to other processes.
qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The container with its paints timed.
class TimedContainer : public viewer::CDRWebViewContainer {
  public:
    std::vector<qint64> paintNs;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QElapsedTimer timer;
        timer.start();
        CDRWebViewContainer::paintEvent(event);
        paintNs.push_back(timer.nsecsElapsed());
    }
};

// Runs the event loop until idle() holds; returns the milliseconds taken, or -1 after the timeout.
template <class Idle> double settle(Idle idle, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!idle()) {
        if (timer.elapsed() > timeoutMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

double percentile(std::vector<qint64> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return ms(values[index]);
}

} // namespace

// The drawing with the most pages beside a sidebar: from open to every thumbnail painted, the GUI thread's
// stretches of work meanwhile; then a find over every drawing of the folder.
void benchSidebarAndFind(const fs::path& folder) {
    std::vector<fs::path> drawings;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".cdr")
            drawings.push_back(entry.path());
    std::sort(drawings.begin(), drawings.end());
    std::vector<std::shared_ptr<const std::string>> opened; // the converted texts
    std::shared_ptr<const render::Drawing> most;
    fs::path mostPath;
    double mostOpenMs = 0;
    for (const auto& path : drawings) {
        QElapsedTimer timer;
        timer.start();
        ConversionError error;
        std::shared_ptr<const render::Drawing> drawing = render::Drawing::open(path.string(), error);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!drawing)
            continue;
        if (!most || drawing->pageCount() > most->pageCount()) {
            most = drawing;
            mostPath = path;
            mostOpenMs = ms;
        }
        opened.push_back(drawing->xhtmlData());
    }
    if (!most)
        return;

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* sidebar = new viewer::PageSidebar;
    auto* view = new viewer::CDRWebViewContainer;
    row->addWidget(sidebar);
    row->addWidget(view, 1);
    window.resize(1000, 800);
    window.show();
    QObject::connect(view, &viewer::CDRWebViewContainer::tilePainted, sidebar,
                     &viewer::PageSidebar::tilePainted);
    QElapsedTimer timer;
    timer.start();
    view->setDrawing(most);
    sidebar->setDrawing(most, view->tileManager());
    std::vector<qint64> busyNs;
    QElapsedTimer busy;
    while (!sidebar->thumbnailsReady() && timer.elapsed() < 120000) {
        busy.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        busyNs.push_back(busy.nsecsElapsed());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double thumbnailsMs = timer.nsecsElapsed() / 1e6;
    std::printf(
        "sidebar        %s, %zu pages: every thumbnail painted %.0f ms after the view got the drawing "
        "(%.0f ms more to convert and load it)%s\n",
        mostPath.filename().c_str(), most->pageCount(), thumbnailsMs, mostOpenMs,
        sidebar->thumbnailsReady() ? "" : " NOT ALL PAINTED");
    std::printf(
        "  GUI thread   longest stall %.2f ms (target 16); p95 %.2f ms over %zu turns; tile cache %.1f MB\n",
        percentile(busyNs, 1), percentile(busyNs, 0.95), busyNs.size(), view->tileCacheBytes() / 1048576.0);

    // A find as the viewer runs it off the GUI thread: read the page text, fold it, search.
    double readMs = 0, searchMs = 0;
    std::size_t matches = 0, characters = 0;
    for (const auto& xhtml : opened) {
        QElapsedTimer step;
        step.start();
        document::PageText text;
        std::string error;
        if (!text.read(*xhtml, error))
            continue;
        const document::TextSearch search(text);
        readMs += step.nsecsElapsed() / 1e6;
        step.start();
        matches += search.find("a").matches.size();
        searchMs += step.nsecsElapsed() / 1e6;
        characters += xhtml->size();
    }
    std::printf("find           %zu drawings (%.1f MB of converted text): text read and folded %.1f ms, "
                "\"a\" found %zu times in %.2f ms\n",
                opened.size(), characters / 1e6, readMs, matches, searchMs);
}

int main(int argc, char** argv) {
    fs::path folder;
    fs::path grabFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--grab" && i + 1 < argc)
            grabFolder = argv[++i];
        else
            folder = argv[i];
    }
    if (folder.empty())
        if (const char* env = std::getenv("PICTAVO_CORPUS_DIR"))
            folder = env;
    std::error_code ec;
    fs::path largest;
    std::uintmax_t largestSize = 0;
    if (fs::is_regular_file(folder)) {
        largest = folder;
        largestSize = fs::file_size(folder);
    } else if (!folder.empty())
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".cdr" &&
                entry.file_size() > largestSize) {
                largest = entry.path();
                largestSize = entry.file_size();
            }
    if (largest.empty()) {
        std::fprintf(stderr,
                     "usage: bench_viewer FOLDER (or set PICTAVO_CORPUS_DIR): no .cdr drawings found\n");
        return 2;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const long rssStart = statusKB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    ConversionError error;
    std::shared_ptr<const render::Drawing> drawing = render::Drawing::open(largest.string(), error);
    const double openMs = timer.nsecsElapsed() / 1e6;
    if (!drawing) {
        std::fprintf(stderr, "%s: %s\n", largest.c_str(), error.description.c_str());
        return 1;
    }
    const long rssOpened = statusKB("VmRSS");
    std::printf("drawing        %s (%.1f MB, %zu pages, view %.0f x %.0f)\n", largest.filename().c_str(),
                largestSize / 1e6, drawing->pageCount(), drawing->width(), drawing->height());
    std::printf("open           %.0f ms (conversion and view), RSS %ld -> %ld MB\n", openMs, rssStart / 1024,
                rssOpened / 1024);

    // One tile at x4 in the middle of the first page: how long the worker needs per tile.
    {
        const Rect frame = drawing->pageFrame(0);
        const double side = render::TileGrid::kTileSize / 4.0;
        const Rect tile{frame.x + frame.width / 2 - side / 2, frame.y + frame.height / 2 - side / 2, side,
                        side};
        render::ImageBuffer image;
        std::string paintError;
        double best = 1e300, worst = 0;
        for (int i = 0; i < 3; ++i) {
            timer.restart();
            drawing->renderRegion(tile, 4, image, paintError);
            const double t = timer.nsecsElapsed() / 1e6;
            best = std::min(best, t);
            worst = std::max(worst, t);
        }
        std::printf("one tile x4    %.0f ms best, %.0f ms worst (%d px square, worker thread)\n", best, worst,
                    render::TileGrid::kTileSize);
    }

    TimedContainer view;
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.setDrawing(drawing);
    QCoreApplication::processEvents();

    timer.restart();
    view.scaleSliderAction(
        viewer::CDRWebViewContainer::sliderValueForMagnification(view.magnificationToFitPage(0)));
    view.viewport()->repaint();
    const double fitMs = settle([&] { return !view.tilesPending(); });
    grab(&view, grabFolder, "fit.png");
    std::printf("fit page       x%.3f, screen sharp after %.0f ms\n", view.magnification(), fitMs);

    timer.restart();
    view.scaleSliderAction(1);
    view.viewport()->repaint();
    grab(&view, grabFolder, "x4-at-once.png"); // stand-ins from the fitted tiles, before the sharp ones
    const double zoomMs = settle([&] { return !view.tilesPending(); });
    grab(&view, grabFolder, "x4.png");
    std::printf("zoom x4        screen sharp after %.0f ms; content %d x %d px\n", zoomMs,
                view.horizontalScrollBar()->maximum() + view.viewport()->width(),
                view.verticalScrollBar()->maximum() + view.viewport()->height());

    // Start at the top-left and drag the drawing towards the top-left, so that the view travels right and
    // down across it, 12 by 8 pixels per frame.
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    settle([&] { return !view.tilesPending(); });
    view.paintNs.clear();

    QWidget* viewport = view.viewport();
    QPointF pointer(viewport->width() - 10, viewport->height() - 10);
    sendMouse(viewport, QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton);
    std::vector<qint64> busyNs; // every stretch of GUI-thread work: a move handled, one round of events
    std::vector<qint64> busyCpuNs;
    std::size_t peakCache = 0;
    int steps = 0;
    const int maxSteps = 400;
    const QPointF stride(-12, -8);
    int stuck = 0;
    QElapsedTimer frame;
    QElapsedTimer busy;
    while (steps < maxSteps && stuck < 5) {
        frame.start();
        const int h = view.horizontalScrollBar()->value(), v = view.verticalScrollBar()->value();
        if (pointer.x() + stride.x() < 0 || pointer.y() + stride.y() < 0) {
            // Out of window: let go and take hold again, as a hand does.
            sendMouse(viewport, QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton);
            pointer = QPointF(viewport->width() - 10, viewport->height() - 10);
            sendMouse(viewport, QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton);
        }
        pointer += stride;
        busy.start();
        qint64 cpu = threadCpuNs();
        sendMouse(viewport, QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton);
        busyNs.push_back(busy.nsecsElapsed());
        busyCpuNs.push_back(threadCpuNs() - cpu);
        // The rest of the frame: whatever the event loop has to do (paints, arriving tiles).
        while (frame.nsecsElapsed() < 16'000'000) {
            busy.start();
            cpu = threadCpuNs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 spent = busy.nsecsElapsed();
            if (spent > 50'000) {
                busyNs.push_back(spent);
                busyCpuNs.push_back(threadCpuNs() - cpu);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        peakCache = std::max(peakCache, view.tileCacheBytes());
        stuck = (h == view.horizontalScrollBar()->value() && v == view.verticalScrollBar()->value())
                    ? stuck + 1
                    : 0;
        ++steps;
    }
    sendMouse(viewport, QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton);
    const double catchUpMs = settle([&] { return !view.tilesPending(); });
    peakCache = std::max(peakCache, view.tileCacheBytes());
    grab(&view, grabFolder, "dragged.png");

    std::printf("drag x4        %d frames, view moved to %d, %d\n", steps,
                view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    std::printf("GUI thread     longest busy stretch %.2f ms; p50 %.2f ms, p95 %.2f ms over %zu stretches\n",
                percentile(busyNs, 1), percentile(busyNs, 0.5), percentile(busyNs, 0.95), busyNs.size());
    std::printf("  its CPU time longest %.2f ms; p50 %.2f ms, p95 %.2f ms (without other processes' turns)\n",
                percentile(busyCpuNs, 1), percentile(busyCpuNs, 0.5), percentile(busyCpuNs, 0.95));
    std::printf("paintEvent     longest %.2f ms; p50 %.2f ms, p95 %.2f ms over %zu paints\n",
                percentile(view.paintNs, 1), percentile(view.paintNs, 0.5), percentile(view.paintNs, 0.95),
                view.paintNs.size());
    std::printf("after release  screen sharp after %.0f ms\n", catchUpMs);
    std::printf("memory         tile cache peak %.1f MB (budget 96 MB), RSS %ld MB now, peak %ld MB\n",
                peakCache / 1048576.0, statusKB("VmRSS") / 1024, statusKB("VmHWM") / 1024);
    if (fs::is_directory(folder))
        benchSidebarAndFind(folder);
    return 0;
}
