// Viewer documents from opening to going away: loading panel, window, errors, their images, exports.
#include "viewer/Document.h"
#include "base/FileURL.h"
#include "render/Drawing.h"
#include "settings/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/LoadingPanel.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace pictavo::viewer;
using viewer_test::waitUntil;

namespace {

// Counts how often a watched object is shown. Returning false passes each event on, so watching
// does not change what the window does.
class ShowCounter : public QObject {
  public:
    int shown = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

// Documents hold on to the store through their controller, so it is a member here and goes after
// the test's locals and after TearDown.
class DocumentTest : public testing::Test {
  protected:
    void SetUp() override { installQtMainThreadInvoker(); }
    // The settings of these documents, kept apart from the user's: a place remembered by one run must not
    // open the next one elsewhere.
    pictavo::settings::UserDefaults store{""};
    // The conversion queue lets go of its documents on the GUI thread: give it the event loop until done.
    void TearDown() override {
        // Each test's last conversions end here, before the next test starts. A time-out is not
        // reported as a failure.
        waitUntil([] { return pictavo::convertOperationQueue().operationCount() == 0; });
    }
    static fs::path corpusDrawing(const std::string& name) {
        const fs::path corpus = testsupport::corpusFolder();
        // The empty path is what REQUIRE_CORPUS tests for. A folder that exists but lacks this
        // drawing still gives a path, and the test then runs and fails.
        return corpus.empty() ? fs::path() : corpus / name;
    }
};

// Skips by returning from the enclosing function, so it has to stand in the test body itself.
// Several drawings need one check only, since they come from the same folder.
#define REQUIRE_CORPUS(path)                                                                                 \
    if ((path).empty())                                                                                      \
    GTEST_SKIP() << "sample drawings not found (set PICTAVO_CORPUS_DIR)"

} // namespace

TEST_F(DocumentTest, ShowsTheLoadingPanelThenTheWindowWithTheDrawing) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    // These checks come straight after opening, before the test runs the event loop by waiting:
    // the panel has to be up already and the window still hidden.
    ASSERT_TRUE(document->loadingPanel());
    EXPECT_TRUE(document->loadingPanel()->isVisible());
    EXPECT_FALSE(document->window()->isVisible());
    EXPECT_EQ(document->loadingPanel()->loadingDocumentName()->text(), "Belyayev+myFolio__9182d73475.cdr");

    // Once the drawing is set, panel and window must have changed places already: the lines below
    // check them without waiting again.
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_FALSE(document->loadingPanel()->isVisible());
    EXPECT_TRUE(document->window()->windowTitle().startsWith("Belyayev+myFolio__9182d73475.cdr"));
    EXPECT_EQ(document->window()->pageText(), "Page 1 of 1");

    // Opening it again brings the same document forward instead of converting it again.
    EXPECT_EQ(controller.openDocument(QString::fromStdString(drawing.string())), document);
    EXPECT_EQ(controller.documents().size(), 1u);

    QString error;
    // A document does not write itself back as a drawing: asked for "cdr", it gives no data and
    // says why in error.
    EXPECT_FALSE(document->dataOfType("cdr", error));
    EXPECT_TRUE(error.startsWith("UnimplementedMethod"));
}

TEST_F(DocumentTest, AnUnsupportedFileShowsItsErrorAndClosesWithoutShowingTheWindow) {
    testsupport::ScratchFolder folder;
    const fs::path bogus = folder / "notes.cdr";
    testsupport::writeFile(bogus, "not a drawing");
    DocumentController controller(store);
    QString text, informative;
    // Prepared before the file is opened, as the alert comes up while the test waits below. Both
    // strings are filled in then, so they must live until the wait is over.
    viewer_test::answerNextMessageBox(&text, &informative);
    ShowCounter counter;
    std::weak_ptr<Document> watch;
    {
        auto document = controller.openDocument(QString::fromStdString(bogus.string()));
        document->window()->installEventFilter(&counter);
        // The block ends the test's own shared pointer. From there only the viewer can keep the
        // document, and expiry of the weak one shows that it closed by itself after the alert.
        watch = document;
    }
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    EXPECT_EQ(informative, "Unsupported file format!");
    EXPECT_TRUE(text.contains("notes.cdr"));
    // The filter was put on the window before the test first ran the event loop, so even a window
    // shown for a moment and closed again would have been counted.
    EXPECT_EQ(counter.shown, 0);
    EXPECT_TRUE(controller.documents().empty());
}

TEST_F(DocumentTest, DrawingsOpenedTogetherConvertInTurn) {
    const std::vector<fs::path> drawings = {corpusDrawing("Belyayev+myFolio__9182d73475.cdr"),
                                            corpusDrawing("Bre-Works+Dreamy-Design__1a2b8d2c75.cdr"),
                                            corpusDrawing("hidarumark+BlusakBlusuk__7f9c834b75.cdr")};
    REQUIRE_CORPUS(drawings[0]);
    DocumentController controller(store);
    // A window shows when its conversion has finished: the order of the windows is the order of the
    // conversions.
    struct OrderOfShowing : QObject {
        // The list belongs to the test and is shared by the three filters; each adds its own index
        // when its window is shown.
        std::vector<int>* order;
        int index;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                order->push_back(index);
            return false;
        }
    };
    std::vector<int> order;
    std::vector<std::unique_ptr<OrderOfShowing>> filters;
    // The local shared pointer goes at the end of each turn, so from then on the controller keeps
    // the documents while they wait for their conversion.
    for (int i = 0; i < 3; ++i) {
        auto document = controller.openDocument(QString::fromStdString(drawings[i].string()));
        filters.push_back(std::make_unique<OrderOfShowing>());
        filters.back()->order = &order;
        filters.back()->index = i;
        document->window()->installEventFilter(filters.back().get());
    }
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }));
    // Sorted or not matters here: 1, 0, 2 would mean that the second drawing overtook the first. A
    // window shown twice would also break the sequence.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(DocumentTest, RecordsItsOwnImagesAndDeletesThemWhenItGoes) {
    const fs::path drawing = corpusDrawing("Davron775+corolDrow__56791719f7.cdr");
    REQUIRE_CORPUS(drawing);
    std::vector<std::string> urls;
    // Capturing starts before the block and is read after it, so it also takes in what is logged
    // while the document and the controller go.
    testing::internal::CaptureStderr();
    {
        DocumentController controller(store);
        auto document = controller.openDocument(QString::fromStdString(drawing.string()));
        ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
        urls = document->tempURLs();
        EXPECT_EQ(urls, document->drawing()->imageURLs());
        for (const auto& url : urls)
            EXPECT_TRUE(fs::exists(*pictavo::pathFromFileURL(url)));
        // Closing is not enough while the test has a shared pointer of its own. It gives that up
        // too, then waits until the controller has dropped the document.
        document->close();
        document.reset();
        waitUntil([&] { return controller.documents().empty(); });
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Guards the loop below, which would pass without a single check if the drawing had no images.
    ASSERT_FALSE(urls.empty());
    for (const auto& url : urls) {
        EXPECT_FALSE(fs::exists(*pictavo::pathFromFileURL(url)));
        EXPECT_NE(log.find("Removing file at URL: " + url), std::string::npos) << url;
    }
}

TEST_F(DocumentTest, SavesWhatTheViewShowsAsPDF) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));

    document->saveAsPDF();
    const fs::path target = folder / "out.pdf";
    ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(target); }, 10000));
    // Every PDF starts with these five characters, so this tells a real export from an empty file.
    EXPECT_EQ(testsupport::readFile(target).substr(0, 5), "%PDF-");
    // Exactly one entry in the folder: the export leaves no temporary file beside its target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(DocumentTest, SavesAnSvgDocumentWithOnlyItsOwnImagesBesideIt) {
    const fs::path withImages = corpusDrawing("Davron775+corolDrow__56791719f7.cdr");
    const fs::path otherImages = corpusDrawing("lmncafe+greenstar__4bbe1ccc11.cdr");
    REQUIRE_CORPUS(withImages);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto other = controller.openDocument(QString::fromStdString(otherImages.string()));
    auto document = controller.openDocument(QString::fromStdString(withImages.string()));
    // Both documents are loaded before the export, so that images of the other one exist and could
    // be mixed in by mistake.
    ASSERT_TRUE(waitUntil([&] { return document->drawing() && other->drawing(); }));

    document->saveAsSVG();
    const fs::path target = folder / "chosen.svg";
    ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(target); }, 20000));
    // The SVG may appear before its images are all written. The busy pointer goes when the export
    // ends, and only then can the folder be compared.
    waitUntil([] { return !QApplication::overrideCursor(); }, 20000);

    const std::string svg = testsupport::readFile(target);
    ASSERT_TRUE(testsupport::isWellFormedXML(svg));
    EXPECT_EQ(svg.find("<html"), std::string::npos);
    EXPECT_EQ(svg.find("file:"), std::string::npos);
    // Every reference is a bare name of a file beside it, and nothing else was written there.
    std::set<std::string> referenced;
    // Leaves out references into the document itself: "#clip" is skipped for its leading number
    // sign, while "photo.png" is taken as a file name.
    const std::regex href("xlink:href=\"([^\"#][^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), href); it != std::sregex_iterator(); ++it)
        referenced.insert((*it)[1]);
    ASSERT_FALSE(referenced.empty());
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path() != target)
            present.insert(entry.path().filename().string());
    // Equal sets check both directions: an image referred to but not written, and a file written
    // but not referred to, would each fail.
    EXPECT_EQ(present, referenced);
}

TEST_F(DocumentTest, ExportsEveryPageAsPNGAtTheChosenResolution) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));

    // The resolution dialog first, then the save dialog.
    QTimer::singleShot(50, [] {
        // Set going before exportPNG, so that it fires in whichever event loop runs once the
        // dialog is up. It looks a single time, 50 ms later; if no input dialog is visible then,
        // nothing is answered.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* input = qobject_cast<QInputDialog*>(widget); input && input->isVisible()) {
                input->setIntValue(48);
                input->accept();
            }
    });
    document->exportPNG();
    const fs::path target = folder / "picture.png";
    ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(target); }, 20000));
    const QImage image(QString::fromStdString(target.string()));
    const auto box = document->drawing()->pageContentBox(0);
    // Drawing units are 96 to the inch, so 48 dots per inch halve them: a content box 800 wide
    // gives an image of 400 pixels, give or take one for rounding.
    EXPECT_NEAR(image.width(), box.width / 2, 1);
    EXPECT_NEAR(image.height(), box.height / 2, 1);
}

TEST_F(DocumentTest, AReaderThatCrashesFailsItsDocumentOnlyAndTheViewerStaysUp) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    const fs::path victim = folder / "victim.cdr";
    fs::copy_file(drawing, victim);
    // Has to be set before the documents are opened. It names the copied file, so that the reader
    // of the other document, the original drawing, is left alone.
    qputenv("PICTAVO_WORKER_TEST_HOOK", "crash:victim.cdr");
    DocumentController controller(store);
    QString text, informative;
    viewer_test::answerNextMessageBox(&text, &informative);
    std::weak_ptr<Document> crashed = controller.openDocument(QString::fromStdString(victim.string()));
    auto healthy = controller.openDocument(QString::fromStdString(drawing.string()));
    // Waits for both outcomes at once: the broken document gone after its alert, and the one
    // queued behind it converted.
    ASSERT_TRUE(waitUntil([&] { return crashed.expired() && healthy->drawing() != nullptr; }));
    qunsetenv("PICTAVO_WORKER_TEST_HOOK");
    // Signal 11 is a segmentation fault on Linux; the alert passes on how the reader ended.
    EXPECT_EQ(informative, "The drawing could not be read: the reader stopped unexpectedly (signal 11)");
    EXPECT_TRUE(healthy->window()->isVisible());
}

// Giving up a drawing that is loading, by its panel's Cancel, by Escape or by closing its window: its
// worker ends at once, the document closes without an alert, and the drawing queued behind it loads.
TEST_F(DocumentTest, CancellingALoadingDrawingEndsItsWorkerAndTheNextOneLoads) {
    const fs::path next = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(next);
    testsupport::ScratchFolder folder;
    const fs::path hung = folder / "hang.cdr";
    testsupport::writeFile(hung, std::string(64, 'x')); // the hook hangs its worker before it reads
    // The variable is removed by a destructor, because an assertion that fails below returns from
    // the test at once and would otherwise leave later tests with a hanging reader.
    struct Hook {
        Hook() { qputenv("PICTAVO_WORKER_TEST_HOOK", "hang:hang.cdr"); }
        ~Hook() { qunsetenv("PICTAVO_WORKER_TEST_HOOK"); }
    } hook;
    // One row for each way to cancel. They run through the same steps, and the name shows up in
    // the trace of a failure.
    const struct {
        const char* how;
        std::function<void(Document&)> cancel;
    } ways[] = {
        {"Cancel button", [](Document& document) { document.loadingPanel()->cancelButton()->click(); }},
        {"Escape", [](Document& document) { QTest::keyClick(document.loadingPanel(), Qt::Key_Escape); }},
        {"window closed", [](Document& document) { document.window()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // A new controller for each way, so that no document of the turn before can be counted in
        // this one.
        DocumentController controller(store);
        std::weak_ptr<Document> loading = controller.openDocument(QString::fromStdString(hung.string()));
        auto waiting = controller.openDocument(QString::fromStdString(next.string()));
        std::vector<int> workers;
        // The predicate also stores the process ids it found. They are kept from here, since the
        // check after the cancel has to look for these very processes and not for the worker of
        // the next drawing.
        ASSERT_TRUE(waitUntil([&] { return !(workers = testsupport::sandboxedWorkers()).empty(); }, 30000));
        ASSERT_TRUE(loading.lock()->loadingPanel()->isVisible());

        way.cancel(*loading.lock());
        // Either the document has gone already or its panel is hidden; both count as cancelled, so
        // the weak pointer is tested before it is used.
        EXPECT_FALSE(loading.lock() && loading.lock()->loadingPanel()->isVisible());
        EXPECT_TRUE(waitUntil(
            [&] {
                // A killed process keeps its entry under /proc until its parent has collected it.
                // The test thus asks for more than a kill: within two seconds the worker must be
                // reaped as well.
                for (const int pid : workers)
                    if (fs::exists("/proc/" + std::to_string(pid)))
                        return false;
                return true;
            },
            2000))
            << "the worker outlived its cancel";
        ASSERT_TRUE(waitUntil([&] { return waiting->drawing() != nullptr; }));
        // Cancelling must not leave the document behind: the weak pointer expires, and the
        // controller is left with the waiting drawing alone.
        EXPECT_TRUE(waitUntil([&] { return loading.expired(); }, 5000));
        EXPECT_EQ(controller.documents().size(), 1u);
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                << "no alert for a cancel";
        waiting->close();
    }
}

namespace {

// Answers the resolution dialog of Export as PNG with dpi.
void answerResolution(int dpi) {
    // Call this before exportPNG, as it only starts a timer. The number is captured by value
    // because the function has returned by the time the timer fires.
    QTimer::singleShot(50, [dpi] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* input = qobject_cast<QInputDialog*>(widget); input && input->isVisible()) {
                input->setIntValue(dpi);
                input->accept();
            }
    });
}

// Keeps every thread of the global pool busy until released, so that work started meanwhile waits.
class PoolHold {
  public:
    PoolHold() {
        QThreadPool* pool = QThreadPool::globalInstance();
        // Starts as many blocking tasks as the pool has threads, eight on a pool of eight, so work
        // added later finds none free. Each task has its own copy of the future and does not touch
        // this object. After 60 seconds the tasks end by themselves.
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([released = m_released] { released.wait_for(std::chrono::seconds(60)); });
        // A started task may not be running yet, so the constructor returns only once the pool
        // counts all its threads as active, or after ten seconds.
        waitUntil([pool] { return pool->activeThreadCount() >= pool->maxThreadCount(); }, 10000);
    }
    ~PoolHold() { release(); }
    void release() {
        // A promise can be set once only and throws the second time. The flag lets a test release
        // early and the destructor call this again.
        if (!m_done) {
            m_done = true;
            m_release.set_value();
        }
    }

  private:
    std::promise<void> m_release;
    // Taken from the promise above, so it has to be declared after it: members are initialised in
    // the order of their declaration.
    std::shared_future<void> m_released = m_release.get_future().share();
    bool m_done = false;
};

// Holds the shown drawing's painting, which the window's tiles wait for, until it goes.
class PaintingHeld {
  public:
    explicit PaintingHeld(std::shared_ptr<const pictavo::render::Drawing> drawing) {
        // Tells the constructor that the other thread is inside withView. Without waiting for it,
        // an export could start before the painting is held at all, and the test would prove
        // nothing.
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        m_thread = std::thread([drawing, &holding, released = m_released] {
            drawing->withView([&](const auto&) {
                holding.set_value();
                released.wait_for(std::chrono::seconds(120));
            });
        });
        held.wait_for(std::chrono::seconds(60));
    }
    ~PaintingHeld() {
        // Release first, then join: the other way round, the destructor would sit until the
        // thread's own limit of 120 seconds ran out.
        m_release.set_value();
        m_thread.join();
    }

  private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::thread m_thread;
};

} // namespace

// The exports that paint do it with a view of their own: they never wait for the window's painting, so
// the window's tiles never wait for them either.
TEST_F(DocumentTest, ExportsNeverWaitForTheWindowsPainting) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    // Waits for the busy pointer to go as well, so that one seen later belongs to the export.
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr && !QApplication::overrideCursor(); }));
    const struct {
        const char* file;
        std::function<void()> start;
    } exports[] = {
        {"held.png",
         [&] {
             answerResolution(96);
             document->exportPNG();
         }},
        {"held.pdf", [&] { document->saveAsPDF(); }},
    };
    for (const auto& run : exports) {
        // Lives for one turn of the loop, so the painting is held anew for each export and given
        // back after its check.
        PaintingHeld held(document->drawing());
        run.start();
        const fs::path target = folder / run.file;
        ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
        // The limit of 60 seconds is half of the 120 for which the painting is held. An export
        // that waited for the painting could not end in time and pass.
        EXPECT_TRUE(waitUntil([&] { return fs::exists(target); }, 60000))
            << run.file << " waited for the window's painting";
    }
    // The file can be there before the export has wound up; the folder and the document stay until
    // the busy pointer has gone.
    waitUntil([] { return !QApplication::overrideCursor(); }, 60000);
}

// A PNG of many megapixels takes seconds to paint. Meanwhile the window's tiles still come, and closing
// the window returns with the export still running (it never waits for it); the export then finishes
// from the drawing's images, and the busy pointer goes with it.
TEST_F(DocumentTest, ALongPNGExportNeitherHoldsUpTheTilesNorTheClosingOfItsWindow) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr && !QApplication::overrideCursor(); }));
    CDRWebViewContainer* view = document->window()->container();
    ASSERT_TRUE(waitUntil([&] { return view->visibleTilesReady(); }));

    // About 60 megapixels a page, well within what a PNG can be made of.
    const auto box = document->drawing()->pageContentBox(0);
    // Pixels grow with the square of the resolution, hence the root. A box of 800 by 600 has
    // 480000 square units; 60e6 / 480000 = 125, whose root is about 11.18, and times 96 that gives
    // 1073 dots per inch after the cut to an integer.
    const int dpi = static_cast<int>(96 * std::sqrt(60e6 / (box.width * box.height)));
    answerResolution(dpi);
    document->exportPNG();
    const fs::path target = folder / "large.png";
    ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
    // The pointer is busy as soon as the save dialog is confirmed, which the check after closing
    // relies on.
    ASSERT_TRUE(QApplication::overrideCursor());

    // Tiles of a new magnification while the export paints.
    document->window()->zoomIn();
    EXPECT_TRUE(waitUntil([&] { return view->visibleTilesReady(); }));
    // If the file were there already, the tiles might have come after the export and not during
    // it, and the check above would say nothing.
    EXPECT_FALSE(fs::exists(target)) << "the export ended before the tiles could be asked for";

    // Keeps what is logged while window and tiles go out of the test's output; the text is thrown
    // away below.
    testing::internal::CaptureStderr();
    document->window()->zoomIn(); // tiles in flight as the window goes
    // The container belongs to the window that closes here, so view is not used from this point
    // on.
    document->close();
    document.reset();
    ASSERT_TRUE(waitUntil([&] { return controller.documents().empty(); }));
    EXPECT_FALSE(fs::exists(target)) << "closing the window waited for the export";
    // The pointer is still busy though the window has gone: the export runs on and has yet to take
    // it back.
    EXPECT_TRUE(QApplication::overrideCursor());

    ASSERT_TRUE(waitUntil([&] { return fs::exists(target) && !QApplication::overrideCursor(); }, 300000));
    testing::internal::GetCapturedStderr();
    // The header alone: the image is larger than Qt reads whole by default.
    EXPECT_EQ(QImageReader(QString::fromStdString(target.string())).size().width(),
              std::ceil(box.width * dpi / 96));
}

// Save as SVG reads the drawing's images to write them beside the document: closing the document at once
// leaves them until the export has them, and removes them after.
TEST_F(DocumentTest, ImagesStayForAnExportOfADocumentClosedMeanwhile) {
    const fs::path drawing = corpusDrawing("Davron775+corolDrow__56791719f7.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr && !QApplication::overrideCursor(); }));
    // A copy, as the list is still needed after the document has gone.
    const std::vector<std::string> urls = document->tempURLs();
    ASSERT_FALSE(urls.empty());

    document->saveAsSVG();
    const fs::path target = folder / "kept.svg";
    PoolHold hold; // the export starts only once the document has gone
    ASSERT_TRUE(viewer_test::confirmSaveDialog(QString::fromStdString(target.string())));
    testing::internal::CaptureStderr();
    document->close();
    document.reset();
    ASSERT_TRUE(waitUntil([&] { return controller.documents().empty(); }));
    // With the pool held, the export cannot have read the images yet. They must therefore be kept
    // by something other than the document, which has just gone.
    for (const auto& url : urls)
        EXPECT_TRUE(fs::exists(*pictavo::pathFromFileURL(url)))
            << "removed before the export read it: " << url;
    hold.release();

    ASSERT_TRUE(waitUntil([&] { return !QApplication::overrideCursor(); }, 60000));
    // Lets events already posted run once more, so that what the export left for the GUI thread is
    // done before the log and the images are looked at.
    QApplication::processEvents();
    const std::string log = testing::internal::GetCapturedStderr();
    // An image removed too soon would show up here as a failed save, and the log is printed to say
    // which.
    EXPECT_EQ(log.find("could not be saved"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(target));
    const std::string svg = testsupport::readFile(target);
    const std::regex href("xlink:href=\"([^\"#][^\"]*)\"");
    // Counts the references, so that an SVG without any cannot pass just because the loop had
    // nothing to check.
    std::size_t beside = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), href); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(fs::exists(folder / (*it)[1].str())) << (*it)[1];
        ++beside;
    }
    EXPECT_GT(beside, 0u);
    // The other half of the rule: once the export has let go as well, the images must not stay
    // behind on disk.
    for (const auto& url : urls)
        EXPECT_FALSE(fs::exists(*pictavo::pathFromFileURL(url))) << "kept after every owner went: " << url;
}
