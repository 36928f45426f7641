// An export of a viewer document outlives its window: the busy pointer comes back and a failure is still
// told, in an alert of its own; worker texts in alerts show as the characters they are.
#include "viewer/ExportRun.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/PlainAlert.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>

#include <chrono>
#include <future>
#include <memory>

using namespace pictavo::viewer;
using viewer_test::waitUntil;

namespace {

// The visible message box, if any.
QMessageBox* visibleAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// An export that runs until released, then fails or succeeds as told.
struct HeldExport {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    ExportRun::Write write(std::string failure) {
        return [released = released, failure](std::string& error) {
            released.wait_for(std::chrono::seconds(60));
            error = failure;
            return failure.empty();
        };
    }
};

} // namespace

TEST(ExportRun, AWindowClosedMidExportStillGetsItsPointerBackAndItsFailureTold) {
    ASSERT_FALSE(QApplication::overrideCursor());
    ASSERT_EQ(ExportRun::running(), 0);
    int allEnded = 0;
    ExportRun::setAllEndedHandler([&] { ++allEnded; });
    const std::shared_ptr<void> forget(nullptr, [](void*) { ExportRun::setAllEndedHandler({}); });
    auto* window = new QMainWindow;
    window->show();
    HeldExport held;
    QString reported = "not yet";
    ExportRun* run =
        ExportRun::start(window, "/somewhere/Drawing.png", held.write("No space left on device"));
    QObject::connect(run, &ExportRun::finished, [&](const QString& error) { reported = error; });
    EXPECT_TRUE(QApplication::overrideCursor());

    delete window;
    testing::internal::CaptureStderr();
    held.release.set_value();
    ASSERT_TRUE(waitUntil([] { return visibleAlert() != nullptr; }, 60000));
    const std::string log = testing::internal::GetCapturedStderr();
    QMessageBox* alert = visibleAlert();
    EXPECT_EQ(alert->parentWidget(), nullptr);
    EXPECT_EQ(alert->text(), "“Drawing.png” could not be saved.");
    EXPECT_EQ(alert->informativeText(), "No space left on device");
    EXPECT_EQ(reported, "No space left on device");
    EXPECT_NE(log.find("error: \"Drawing.png\" could not be saved: No space left on device"),
              std::string::npos)
        << log;
    EXPECT_FALSE(QApplication::overrideCursor());
    // The application must not go while the failure is still shown.
    EXPECT_EQ(ExportRun::running(), 1);
    EXPECT_EQ(allEnded, 0);
    alert->accept();
    EXPECT_TRUE(waitUntil([&] { return allEnded == 1; }, 10000));
    EXPECT_EQ(ExportRun::running(), 0);
}

TEST(ExportRun, ASuccessTellsNothingAndGivesThePointerBack) {
    QMainWindow window;
    window.show();
    HeldExport held;
    bool ended = false;
    ExportRun* run = ExportRun::start(&window, "/somewhere/Drawing.svg", held.write({}));
    QObject::connect(run, &ExportRun::finished, [&](const QString& error) {
        ended = true;
        EXPECT_TRUE(error.isEmpty());
    });
    held.release.set_value();
    ASSERT_TRUE(waitUntil([&] { return ended; }, 60000));
    QApplication::processEvents();
    EXPECT_FALSE(visibleAlert());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(ExportRun, AFailureWithItsWindowOpenIsToldOnTheWindow) {
    QMainWindow window;
    window.show();
    HeldExport held;
    ExportRun::start(&window, "/somewhere/Drawing.pdf", held.write("Permission denied"));
    held.release.set_value();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(waitUntil([] { return visibleAlert() != nullptr; }, 60000));
    testing::internal::GetCapturedStderr();
    QMessageBox* alert = visibleAlert();
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    alert->accept();
    EXPECT_TRUE(waitUntil([] { return !QApplication::overrideCursor(); }, 10000));
}

// A drawing's error comes from its worker: markup in it is text, never formatting or a link.
TEST(PlainAlert, ShowsMarkupInItsTextsLiterally) {
    const QString name = "<i>Logo</i>.cdr";
    const QString description = "<b>bold</b> <a href=\"file:///etc/passwd\">link</a>";
    const std::unique_ptr<QMessageBox> alert(PlainAlert::make(QMessageBox::Critical, name, description));
    alert->show();
    int seen = 0;
    for (QLabel* label : alert->findChildren<QLabel*>()) {
        if (label->text() != name && label->text() != description)
            continue;
        ++seen;
        // Left to guess, a label takes these for rich text and shows bold and a link.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_EQ(seen, 2);
}
