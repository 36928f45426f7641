// A print job outlives nothing it reports to: going away (its document closed) returns at once, while the
// pool still makes the drawing or paints a band.
#include "viewer/PrintJob.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <future>

using namespace pictavo::viewer;

TEST(PrintJob, GoingAwayNeverWaitsForThePool) {
    QWidget window;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto sourceDone = std::make_shared<std::atomic<bool>>(false);
    auto job = std::make_unique<PrintJob>(
        [released, sourceDone](std::string& error) {
            released.wait_for(std::chrono::seconds(60));
            *sourceDone = true;
            error = "never made";
            return std::shared_ptr<const pictavo::render::Drawing>();
        },
        std::make_shared<QPrinter>(), false, std::vector<std::size_t>{0}, &window, "Drawing.cdr");
    bool reported = false;
    QObject::connect(job.get(), &PrintJob::finished, [&] { reported = true; });
    job->start();
    ASSERT_TRUE(job->isRunning());

    job.reset();
    EXPECT_FALSE(*sourceDone) << "the job waited for the pool as it went";
    release.set_value();
    EXPECT_TRUE(viewer_test::waitUntil([&] { return sourceDone->load(); }, 60000));
    QThreadPool::globalInstance()->waitForDone(60000);
    QApplication::processEvents();
    EXPECT_FALSE(reported);
}
