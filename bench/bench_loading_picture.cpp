// Time from opening a drawing in the viewer to the drawing's own picture of its first page on the loading
// panel, over the drawings that store one. Target: 100 ms. Also what the check against the stored page
// pictures costs once the drawing is in (off the GUI thread), against the time to open it.
//
//   bench_loading_picture [FOLDER]     (default: $PICTAVO_CORPUS_DIR)
// Runs offscreen; each drawing is opened three times and the best time kept.
#include "base/Log.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/LoadingPanel.h"
#include "viewer/QtMainThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

struct Times {
    double picture = -1; // open request to the picture painted on the panel; -1 without one
    double open = -1;    // open request to the drawing in the window
    double checked = -1; // open request to the end of the check
};

Times openOnce(const fs::path& drawing) {
    Times times;
    viewer::DocumentController controller;
    QElapsedTimer timer;
    timer.start();
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    bool closed = false;
    QObject::connect(document.get(), &viewer::Document::closed, [&] { closed = true; });
    QLabel* picture = document->loadingPanel() ? document->loadingPanel()->previewLabel() : nullptr;
    waitUntil(
        [&] {
            if (picture && picture->isVisible() && times.picture < 0) {
                picture->repaint(); // on screen, not only laid out
                times.picture = timer.nsecsElapsed() / 1e6;
            }
            if (document->drawing() && times.open < 0)
                times.open = timer.nsecsElapsed() / 1e6;
            return closed || document->previewChecked();
        },
        120000);
    if (document->previewChecked())
        times.checked = timer.nsecsElapsed() / 1e6;
    document->close();
    waitUntil([&] { return controller.documents().empty() && convertOperationQueue().operationCount() == 0; },
              10000);
    return times;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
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
        std::fprintf(stderr, "usage: bench_loading_picture FOLDER (or set PICTAVO_CORPUS_DIR)\n");
        return 2;
    }
    // A drawing that does not convert ends in the viewer's error alert: dismissed, so that the run goes on.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->accept();
    });
    dismiss.start(20);
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cdr")
            drawings.push_back(entry.path());
    std::sort(drawings.begin(), drawings.end());

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%-58s %9s %9s %9s\n", "drawing", "picture", "open", "check");
    std::vector<double> pictures, checks;
    double sumOpen = 0, sumCheck = 0;
    for (const auto& drawing : drawings) {
        Times best;
        for (int run = 0; run < 3; ++run) {
            const Times times = openOnce(drawing);
            if (times.picture >= 0 && (best.picture < 0 || times.picture < best.picture))
                best.picture = times.picture;
            if (times.open >= 0 && (best.open < 0 || times.open < best.open)) {
                best.open = times.open;
                best.checked = times.checked;
            }
        }
        std::printf("%-58s %9.1f %9.1f %9.1f\n", drawing.filename().c_str(), best.picture, best.open,
                    best.checked - best.open);
        if (best.picture >= 0)
            pictures.push_back(best.picture);
        if (best.open >= 0 && best.checked >= 0) {
            sumOpen += best.open;
            sumCheck += best.checked - best.open;
        }
    }
    const double worst = pictures.empty() ? 0 : *std::max_element(pictures.begin(), pictures.end());
    std::printf("\n%zu drawings with a picture: open to picture median %.1f ms, worst %.1f ms (target 100)\n",
                pictures.size(), median(pictures), worst);
    std::printf("check after the drawing is in: %.0f ms over an open time of %.0f ms (%.1f %%)\n", sumCheck,
                sumOpen, sumOpen > 0 ? 100 * sumCheck / sumOpen : 0);
    return 0;
}
