// The batch window's run engine under load, offscreen:
//   1. every drawing of a folder converted to SVG through the window (drop, queue, refreshes), against
//      pictavo-convert -j 1 on the same files into another folder;
//   2. the longest the GUI thread went without turning its event loop during that run (a 4 ms timer
//      notes each gap; target: under one 16 ms frame), and how much of that gap it was working;
//   3. 10,000 rows queued at once (one-byte files named .cdr, too short to be drawings, which fail
//      without starting a reader, so their 20,000 status
//      refreshes arrive as fast as the queue can make them) while the list scrolls a row per frame:
//      the intake's time, the longest gap and the slowest repaint of the list.
//
//   bench_batch_window [FOLDER]     (default: $PICTAVO_CORPUS_DIR)
#include "batch/window/BatchListModel.h"
#include "batch/window/PTBatchConverterWindowController.h"
#include "batch/window/PTCollectionView.h"
#include "settings/OutputFolderSettings.h"
#include "settings/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace pictavo;

namespace {

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The GUI thread's own processor time, in nanoseconds.
qint64 threadCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Notes the longest time between two turns of the event loop while it runs, and how much of it the GUI
// thread spent working: on a busy machine the rest is waiting for a processor.
struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0, lastCpu = threadCpuNs(), longestCpu = 0, mostCpu = 0;
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(4);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
            if (now - last > longest) {
                longest = now - last;
                longestCpu = cpu - lastCpu;
            }
            mostCpu = std::max(mostCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        clock.start();
        timer.start();
    }
    void restart() {
        last = clock.nsecsElapsed();
        lastCpu = threadCpuNs();
        longest = longestCpu = mostCpu = 0;
    }
    // "83.3 ms (2.1 ms of it working; most work between two turns 5.0 ms)"
    std::string describe() const {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%.1f ms (%.1f ms of it working; most work between two turns %.1f ms)", longest / 1e6,
                      longestCpu / 1e6, mostCpu / 1e6);
        return text;
    }
};

// Turns the event loop (sleeping while nothing happens, as the application does) until done.
bool runUntil(const std::function<bool()>& done, int timeoutSeconds) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(timeoutSeconds * 1000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Lets the refreshes already queued for the GUI thread arrive.
void settle() {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* corpusEnv = std::getenv("PICTAVO_CORPUS_DIR");
    const fs::path folder = argc > 1    ? fs::path(argv[1])
                            : corpusEnv ? fs::path(corpusEnv)
                                        : fs::path(PICTAVO_CORPUS_DIR);
    QStringList drawings;
    std::string cliArguments;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cdr")
            drawings << QString::fromStdString(entry.path().string());
    drawings.sort();
    for (const QString& drawing : drawings)
        cliArguments += " '" + drawing.toStdString() + "'";
    if (drawings.isEmpty()) {
        std::fprintf(stderr, "no drawings in %s\n", folder.c_str());
        return 1;
    }

    char pattern[] = "/tmp/bench_batch_window.XXXXXX";
    const fs::path scratch = ::mkdtemp(pattern);
    const fs::path cliOut = scratch / "cli", windowOut = scratch / "window", many = scratch / "many";
    fs::create_directories(cliOut);
    fs::create_directories(windowOut);
    fs::create_directories(many);
    settings::UserDefaults store((scratch / "settings.plist").string());
    settings::OutputFolderSettings::choose(store, windowOut.string());
    store.setInteger("format", 0);
    store.setInteger("copyFilesToFolder", 1);

    std::printf("%lld drawings from %s, SVG\n", static_cast<long long>(drawings.size()), folder.c_str());

    // 1. pictavo-convert -j 1.
    auto start = std::chrono::steady_clock::now();
    const std::string command = std::string("'") + PICTAVO_CONVERT + "' -q -j 1 -f svg -o '" +
                                cliOut.string() + "'" + cliArguments + " >/dev/null 2>&1";
    const int cliStatus = std::system(command.c_str());
    const double cliSeconds = seconds(start);

    // 1 and 2. The window.
    {
        batch::PTBatchConverterWindowController controller(store);
        controller.show();
        QApplication::processEvents();
        StallMeter meter;
        start = std::chrono::steady_clock::now();
        controller.didSelectedFiles(drawings);
        runUntil([&] { return controller.queue().jobs().pendingCount() == 0; }, 3600);
        const double windowSeconds = seconds(start);
        settle();
        std::printf("pictavo-convert -j 1:           %7.2f s (exit %d)\n", cliSeconds,
                    WEXITSTATUS(cliStatus));
        std::printf("batch window run engine:        %7.2f s (%d of %lld done; status line \"%s\")\n",
                    windowSeconds, controller.queue().jobs().convertedCount(),
                    static_cast<long long>(drawings.size()),
                    controller.statusTextField()->text().toUtf8().constData());
        std::printf("longest GUI-thread stall during the run: %s\n", meter.describe().c_str());
    }

    // 3. Ten thousand rows.
    QStringList paths;
    for (int i = 0; i < 10000; ++i) {
        const fs::path path = many / ("drawing-" + std::to_string(i) + ".cdr");
        std::ofstream(path).put('\0');
        paths << QString::fromStdString(path.string());
    }
    {
        batch::PTBatchConverterWindowController controller(store);
        controller.show();
        QApplication::processEvents();
        StallMeter meter;
        QElapsedTimer intake;
        intake.start();
        controller.didSelectedFiles(paths);
        const double intakeMs = intake.nsecsElapsed() / 1e6;
        meter.restart();
        // A row down every frame, repainted at once and timed.
        QScrollBar* bar = controller.filesView()->verticalScrollBar();
        qint64 slowestPaint = 0;
        int frames = 0;
        QTimer scroll;
        QObject::connect(&scroll, &QTimer::timeout, [&] {
            bar->setValue(bar->value() + 32 >= bar->maximum() ? 0 : bar->value() + 32);
            QElapsedTimer paint;
            paint.start();
            controller.filesView()->viewport()->repaint();
            slowestPaint = std::max(slowestPaint, paint.nsecsElapsed());
            ++frames;
        });
        scroll.start(16);
        start = std::chrono::steady_clock::now();
        runUntil([&] { return controller.queue().jobs().pendingCount() == 0; }, 3600);
        const double runSeconds = seconds(start);
        std::printf(
            "10,000 rows: intake %.1f ms; their run %.2f s while scrolling %d frames; longest stall %s; "
            "slowest list repaint %.2f ms\n",
            intakeMs, runSeconds, frames, meter.describe().c_str(), slowestPaint / 1e6);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
