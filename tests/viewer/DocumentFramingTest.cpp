// View ▸ Whole Page and File ▸ Print… of a viewer document: the choice kept for the next drawing, the
// window's drawing shown again in the other framing from the same converted data, and prints that are
// whole pages whatever the window shows.
#include "base/FileURL.h"
#include "render/Drawing.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/PrintJob.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>

#include <filesystem>
#include <map>
#include <regex>

namespace fs = std::filesystem;
using namespace pictavo::viewer;
using pictavo::Framing;
using pictavo::Rect;
using pictavo::settings::UserDefaults;
using viewer_test::waitUntil;

namespace {

// The page rectangles the converted text states, read from its page elements rather than the renderer.
std::vector<std::pair<double, double>> statedPageSizes(const std::string& xhtml) {
    std::vector<std::pair<double, double>> sizes;
    // A page is found only if its root element states height straight after width; a root written
    // otherwise is left out. Both callers therefore check the number of sizes before they pair
    // them by index. A root with width="210" height="297" gives the pair 210, 297.
    static const std::regex root(R"re(<svg id="svgRoot"[^>]*\swidth="([0-9.]+)"\s+height="([0-9.]+)")re");
    for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), root); it != std::sregex_iterator(); ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// Null means no print dialog is up yet, which lets a waiting test poll this. Top-level widgets
// include hidden ones, so the type alone is not enough: the dialog must also be visible.
QPrintDialog* visiblePrintDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Each test gets its own settings store, which the documents are given through their controller.
// As a member of the fixture, it outlives the controllers and documents that are locals of the
// test body.
class DocumentFramingTest : public testing::Test {
  protected:
    void SetUp() override { installQtMainThreadInvoker(); }
    void TearDown() override {
        // Runs after the test's locals have gone but before the store does, so conversions still
        // queued can finish while the settings exist. The result is not checked: a queue that
        // stays busy past the time limit does not fail the test.
        waitUntil([] { return pictavo::convertOperationQueue().operationCount() == 0; });
    }
    static fs::path corpusDrawing(const std::string& name) {
        // An empty path stands for a machine without the sample folder. Only the folder is looked
        // at here, so a single drawing missing from a folder that exists is not skipped but goes
        // on to the test.
        const fs::path corpus = testsupport::corpusFolder();
        return corpus.empty() ? fs::path() : corpus / name;
    }
    // The settings in memory: nothing of the user's is read or written.
    UserDefaults store{""};
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// before anything opens the path. The caller's semicolon ends the statement.
#define REQUIRE_CORPUS(path)                                                                                 \
    if ((path).empty())                                                                                      \
    GTEST_SKIP() << "sample drawings not found (set PICTAVO_CORPUS_DIR)"

// Five pages, landscape and portrait, of two sizes.
const char* const kMixedPages = "saniainf+CorelDraw__7633b40042.cdr";

} // namespace

TEST_F(DocumentFramingTest, WholePageShowsTheWindowsDrawingAgainAsWholePagesAndIsKept) {
    const fs::path path = corpusDrawing(kMixedPages);
    REQUIRE_CORPUS(path);
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(path.string()));
    // openDocument returns before the conversion is done; the drawing stays null until then. The
    // assertion stops the test here, as the lines below dereference it.
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    DocumentWindow* window = document->window();
    // Keeps the first drawing alive past the switch, so that its text and images can be compared
    // with those of its successor.
    const auto content = document->drawing();
    EXPECT_EQ(content->framing(), Framing::Content);
    EXPECT_FALSE(window->wholePageAction()->isChecked());
    // Goes to a page that is neither the first nor the last, so a view that jumped to either end
    // on the switch would be noticed. Of five pages the last has index 4, and one back is 3, which
    // the status bar counts from one as "Page 4 of 5".
    window->lastPage();
    window->previousPage();
    const std::size_t page = window->container()->currentPage();
    ASSERT_EQ(page, 3u);

    window->wholePageAction()->trigger();
    // The choice is stored by the time trigger returns, while the drawing in the other framing
    // arrives later and has to be waited for.
    EXPECT_TRUE(store.boolForKey(pictavo::settings::kViewerWholePage));
    ASSERT_TRUE(waitUntil([&] { return document->drawing()->framing() == Framing::Page; }));
    const auto whole = document->drawing();
    EXPECT_TRUE(window->wholePageAction()->isChecked());
    EXPECT_EQ(window->container()->drawing(), whole);
    // Not converted again: the same text and the same image files.
    EXPECT_EQ(whole->xhtmlData(), content->xhtmlData());
    EXPECT_EQ(whole->imageURLs(), content->imageURLs());
    // Every page is its page rectangle, and its sheet in the view has the page's size.
    const auto sizes = statedPageSizes(whole->xhtml());
    // Must hold before the loop, which uses one index for the stated sizes and for the drawing's
    // pages.
    ASSERT_EQ(sizes.size(), whole->pageCount());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        const Rect box = whole->pageContentBox(i), frame = whole->pageFrame(i);
        EXPECT_NEAR(box.width, sizes[i].first, 0.01);
        EXPECT_NEAR(box.height, sizes[i].second, 0.01);
        EXPECT_NEAR(frame.width, sizes[i].first, 0.01);
        EXPECT_NEAR(frame.height, sizes[i].second, 0.01);
    }
    // The same page in view, and the status bar says so.
    EXPECT_EQ(window->container()->currentPage(), page);
    EXPECT_EQ(window->pageText(), "Page 4 of 5");

    // The way back is checked too: the stored choice, the framing, the menu's tick and the page in
    // view all have to follow.
    window->wholePageAction()->trigger();
    EXPECT_FALSE(store.boolForKey(pictavo::settings::kViewerWholePage));
    ASSERT_TRUE(waitUntil([&] { return document->drawing()->framing() == Framing::Content; }));
    EXPECT_FALSE(window->wholePageAction()->isChecked());
    EXPECT_EQ(window->container()->currentPage(), page);
}

TEST_F(DocumentFramingTest, TheImagesOfBothFramingsAreTheDocumentsAndOutliveEitherDrawing) {
    const fs::path path = corpusDrawing("Davron775+corolDrow__56791719f7.cdr");
    REQUIRE_CORPUS(path);
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(path.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    const std::vector<std::string> urls = document->tempURLs();
    // With no images, the comparisons and the loop at the end would pass without testing a thing.
    ASSERT_FALSE(urls.empty());
    // Held weakly, so that the test itself does not keep the first drawing alive and expiry shows
    // whether the viewer has let go of it.
    std::weak_ptr<const pictavo::render::Drawing> first = document->drawing();

    document->setWholePage(true);
    ASSERT_TRUE(waitUntil([&] { return document->drawing()->framing() == Framing::Page; }));
    EXPECT_TRUE(first.expired()) << "the drawing in the former framing is still held";
    // Letting go of the first drawing deleted none of the images the second shows.
    EXPECT_EQ(document->drawing()->imageURLs(), urls);
    for (const auto& url : urls)
        EXPECT_TRUE(fs::exists(*pictavo::pathFromFileURL(url))) << url;
}

TEST_F(DocumentFramingTest, ANewWindowOpensInTheStoredFraming) {
    const fs::path path = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(path);
    // Set before the document is opened: the menu's tick is checked right after opening, while the
    // drawing may still be converting.
    store.setBool(pictavo::settings::kViewerWholePage, true);
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(path.string()));
    EXPECT_TRUE(document->window()->wholePageAction()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    EXPECT_EQ(document->drawing()->framing(), Framing::Page);
    // The first page fits the window as a whole sheet: with the desk's margin around it, no wider than
    // the view.
    CDRWebViewContainer* view = document->window()->container();
    // The 32 units of margin are in the sheet's own measure and shrink with it. A sheet 800 wide
    // at magnification 0.5 takes (800 + 32) * 0.5 = 416 of the view; the extra 0.5 allows for
    // rounding.
    const Rect sheet = document->drawing()->pageFrame(0);
    EXPECT_LE((sheet.width + 32) * view->magnification(), view->maximumViewportSize().width() + 0.5);
    EXPECT_LE((sheet.height + 32) * view->magnification(), view->maximumViewportSize().height() + 0.5);
}

TEST_F(DocumentFramingTest, PrintsWholePagesEachOnASheetOfItsSizeWhateverTheWindowShows) {
    const fs::path path = corpusDrawing(kMixedPages);
    REQUIRE_CORPUS(path);
    testsupport::ScratchFolder folder;
    const fs::path pdf = folder / "printed.pdf";
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(path.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    ASSERT_EQ(document->drawing()->framing(), Framing::Content);

    // The document's own printer is set up before print is called, so that accepting the dialog
    // unchanged writes a PDF into the scratch folder.
    QPrinter& printer = document->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setResolution(36); // pages of 80 cm across: coarse, to keep the test quick
    // Empty until the signal comes, which keeps "not finished yet" apart from "finished with an
    // error".
    std::optional<std::pair<bool, QString>> finished;
    QObject::connect(document.get(), &Document::printFinished, document.get(),
                     [&](bool ok, const QString& error) { finished.emplace(ok, error); });
    document->print();
    // print returns with its dialog still to be answered, so the test waits for the dialog and
    // accepts it from outside.
    ASSERT_TRUE(waitUntil([] { return visiblePrintDialog() != nullptr; }, 10000));
    visiblePrintDialog()->accept();
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }, 120000));
    ASSERT_TRUE(finished->first) << finished->second.toStdString();

    const auto sheets = render_test::pdfPageSizes(testsupport::readFile(pdf));
    const auto pages = statedPageSizes(document->drawing()->xhtml());
    // One sheet for each page; the sizes below are compared in page order, landscape and portrait
    // alike, so a turned sheet fails.
    ASSERT_EQ(sheets.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(sheets[i].first, pages[i].first, 1) << "sheet " << i + 1;
        EXPECT_NEAR(sheets[i].second, pages[i].second, 1) << "sheet " << i + 1;
    }
    // The window still shows what it showed.
    EXPECT_EQ(document->drawing()->framing(), Framing::Content);
}

TEST(DocumentWindowMenus, EveryShortcutIsTakenOnceAndPrintIsCtrlP) {
    UserDefaults store("");
    auto document = std::make_shared<Document>(store);
    // Needs no file and no conversion: the menus are complete once the window is built. Declared
    // after the document it points to, the window is destroyed first.
    DocumentWindow window(document.get());
    std::map<QString, QString> owners;
    std::map<QString, QString> byText;
    // A std::function rather than auto, because the lambda calls itself by name to go down into
    // submenus.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->menu())
                walk(action->menu()->actions());
            // Looks at every shortcut of an action, alternatives included, and compares them as
            // portable text. If two actions both had Ctrl+P, the second would find the key taken
            // and the message would name both.
            for (const QKeySequence& shortcut : action->shortcuts()) {
                const QString key = shortcut.toString(QKeySequence::PortableText);
                EXPECT_FALSE(owners.count(key))
                    << key.toStdString() << " is both " << owners[key].toStdString() << " and "
                    << action->text().toStdString();
                owners[key] = action->text();
            }
            if (!action->shortcut().isEmpty())
                byText[action->text()] = action->shortcut().toString(QKeySequence::PortableText);
        }
    };
    walk(window.menuBar()->actions());
    // The keys are the menu texts as written, with their ampersands. A text that is not in the
    // menus yields an empty string from the map, so a renamed action fails the comparison.
    EXPECT_EQ(byText["P&rint…"], "Ctrl+P");
    EXPECT_EQ(byText["Save as &PDF…"], "Ctrl+Shift+P");
    EXPECT_EQ(byText["&Whole Page"], "Ctrl+Shift+W");
    EXPECT_TRUE(window.wholePageAction()->isCheckable());
    // Nothing to print before the drawing is there.
    EXPECT_FALSE(window.printAction()->isEnabled());
}
