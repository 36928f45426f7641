// Time from opening a drawing in the viewer to its first fully painted frame, per drawing, against the
// conversion alone. Target: no more than the conversion plus one paint of the visible area.
//
//   bench_first_paint [FOLDER]     (default: $PICTAVO_CORPUS_DIR)
// Runs offscreen; each drawing is opened three times and the best time kept.
#include "base/Log.h"
#include "core/CDR2SVG.h"
#include "core/TMPManager.h"
#include "render/Drawing.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/QtMainThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

bool waitUntil(const std::function<bool()>& pred, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return pred();
}

// The conversion alone, as the viewer's queue runs it (images removed again).
double conversionMs(const fs::path& drawing, bool& converted) {
    QElapsedTimer timer;
    timer.start();
    ConversionError error;
    converted = render::Drawing::open(drawing.string(), error) != nullptr;
    return timer.nsecsElapsed() / 1e6;
}

// Opening through the document controller until every tile on screen is sharp; also how long one
// paint of the visible area takes once it is.
bool firstPaintMs(const fs::path& drawing, double& total, double& onePaint) {
    viewer::DocumentController controller;
    QElapsedTimer timer;
    timer.start();
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    bool failed = false;
    QObject::connect(document.get(), &viewer::Document::closed, [&] { failed = true; });
    auto container = [&]() -> viewer::CDRWebViewContainer* {
        return document->window() ? document->window()->container() : nullptr;
    };
    const bool shown = waitUntil(
        [&] {
            if (failed)
                return true;
            return document->drawing() && container() && container()->visibleTilesReady();
        },
        120000);
    total = timer.nsecsElapsed() / 1e6;
    if (!shown || failed)
        return false;
    // One paint of the visible area from scratch, as the tiles' worker does it.
    const QSize size = container()->viewport()->size();
    const double scale = container()->magnification();
    render::ImageBuffer image;
    std::string error;
    QElapsedTimer paint;
    paint.start();
    document->drawing()->renderRegion({0, 0, size.width() / scale, size.height() / scale}, scale, image,
                                      error);
    onePaint = paint.nsecsElapsed() / 1e6;
    document->close();
    waitUntil([&] { return controller.documents().empty() && convertOperationQueue().operationCount() == 0; },
              10000);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    viewer::installQtMainThreadInvoker();
    setLoggingEnabled(false);
    const char* env = std::getenv("PICTAVO_CORPUS_DIR");
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(env ? env : "");
    if (folder.empty() || !fs::is_directory(folder)) {
        std::fprintf(stderr, "usage: bench_first_paint FOLDER (or set PICTAVO_CORPUS_DIR)\n");
        return 2;
    }
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cdr")
            drawings.push_back(entry.path());
    std::sort(drawings.begin(), drawings.end());

    std::printf("%-58s %10s %10s %10s %8s\n", "drawing", "convert", "paint", "first", "ratio");
    double sumConvert = 0, sumFirst = 0, sumPaint = 0;
    int counted = 0, over = 0;
    for (const auto& drawing : drawings) {
        double convert = 1e300, first = 1e300, paint = 1e300;
        bool ok = true;
        for (int run = 0; run < 3 && ok; ++run) {
            // A drawing that does not convert would stop at the viewer's error alert.
            convert = std::min(convert, conversionMs(drawing, ok));
            if (!ok)
                break;
            double total = 0, onePaint = 0;
            ok = firstPaintMs(drawing, total, onePaint);
            first = std::min(first, total);
            paint = std::min(paint, onePaint);
        }
        if (!ok) {
            std::printf("%-58s %10.1f %10s %10s %8s\n", drawing.filename().c_str(), convert, "-", "failed",
                        "-");
            continue;
        }
        const double ratio = first / (convert + paint);
        over += ratio > 1.0;
        std::printf("%-58s %10.1f %10.1f %10.1f %8.2f\n", drawing.filename().c_str(), convert, paint, first,
                    ratio);
        sumConvert += convert;
        sumFirst += first;
        sumPaint += paint;
        ++counted;
    }
    std::printf("\n%d drawings: conversion %.0f ms, one paint %.0f ms, open to first full frame %.0f ms; "
                "first / (conversion + paint) = %.2f; %d over 1.0\n",
                counted, sumConvert, sumPaint, sumFirst, sumFirst / (sumConvert + sumPaint), over);
    return 0;
}
