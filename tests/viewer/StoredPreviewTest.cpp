// The drawing's own page pictures in the viewer: on the loading panel while the drawing converts, and
// behind the bar that says a drawing lost content in its conversion.
#include "controls/SpinningIndicatorView.h"
#include "settings/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/IncompleteDrawingBar.h"
#include "viewer/LoadingPanel.h"
#include "viewer/QtMainThread.h"
#include "viewer/StoredPreviewPane.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <filesystem>

namespace fs = std::filesystem;
using namespace pictavo::viewer;
using viewer_test::waitUntil;

namespace {

class StoredPreviewTest : public testing::Test {
  protected:
    void SetUp() override { installQtMainThreadInvoker(); }
    // The settings of these documents, kept apart from the user's: a place remembered by one run must not
    // open the next one elsewhere.
    pictavo::settings::UserDefaults store{""};
    void TearDown() override {
        waitUntil([] { return pictavo::convertOperationQueue().operationCount() == 0; });
    }
    static fs::path corpusDrawing(const std::string& name) {
        const fs::path corpus = testsupport::corpusFolder();
        return corpus.empty() ? fs::path() : corpus / name;
    }
};

#define REQUIRE_CORPUS(path)                                                                                 \
    if ((path).empty())                                                                                      \
    GTEST_SKIP() << "sample drawings not found (set PICTAVO_CORPUS_DIR)"

// Opens a drawing and waits until its pages have been compared with its own pictures.
std::shared_ptr<Document> openChecked(DocumentController& controller, const fs::path& drawing) {
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    EXPECT_TRUE(waitUntil([&] { return document->previewChecked(); }));
    return document;
}

} // namespace

// The worker is held once it has sent the drawing's own thumbnail and page 1's picture, so the panel stays
// up with the thumbnail (a square of the drawing's content, not the page's wide picture); page 1's picture
// is still kept for the page.
TEST_F(StoredPreviewTest, TheLoadingPanelShowsTheDrawingsOwnThumbnail) {
    const fs::path drawing = corpusDrawing("oneight2+uniga__e63ae68df1.cdr");
    REQUIRE_CORPUS(drawing);
    testsupport::ScratchFolder folder;
    const fs::path held = folder / "held.cdr";
    fs::copy_file(drawing, held);
    struct Hook {
        Hook() { qputenv("PICTAVO_WORKER_TEST_HOOK", "hang:held.cdr"); }
        ~Hook() { qunsetenv("PICTAVO_WORKER_TEST_HOOK"); }
    } hook;
    DocumentController controller(store);
    auto document = controller.openDocument(QString::fromStdString(held.string()));
    LoadingPanel* panel = document->loadingPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->previewLabel()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->previewLabel()->isVisible(); }, 30000));
    const QPixmap picture = panel->previewLabel()->pixmap();
    EXPECT_EQ(picture.size(), QSize(256, 256));
    EXPECT_EQ(panel->previewLabel()->size(), QSize(LoadingPanel::kPreviewSide, LoadingPanel::kPreviewSide));
    ASSERT_TRUE(waitUntil([&] { return document->storedPagePreview(1) != nullptr; }, 30000));
    EXPECT_EQ(document->storedPagePreview(1)->image.width, 256);
    EXPECT_EQ(document->storedPagePreview(1)->image.height, 127);
    EXPECT_EQ(panel->previewLabel()->pixmap().size(), QSize(256, 256));
    // Above the name, which is still there, as is the wheel.
    EXPECT_LT(panel->previewLabel()->geometry().bottom(), panel->loadingDocumentName()->geometry().top());
    EXPECT_EQ(panel->loadingDocumentName()->text(), "held.cdr");
    EXPECT_TRUE(panel->loadingControl()->isVisible());
    EXPECT_TRUE(panel->geometry().contains(panel->previewLabel()->geometry().translated(panel->pos())));
    document->close();
}

TEST_F(StoredPreviewTest, ADrawingThatLostContentSaysSoAndShowsItsOwnPreview) {
    // Its second page loses most of what it holds.
    const fs::path drawing = corpusDrawing("Erunam+Graphic-Design__c26cd308fe.cdr");
    REQUIRE_CORPUS(drawing);
    DocumentController controller(store);
    auto document = openChecked(controller, drawing);
    DocumentWindow* window = document->window();
    IncompleteDrawingBar* bar = window->incompleteBar();
    ASSERT_FALSE(document->incompletePages().empty());
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->message()->text(), "Parts of this drawing could not be read.");
    EXPECT_TRUE(bar->message()->toolTip().contains("Page 2 looks only"))
        << bar->message()->toolTip().toStdString();
    EXPECT_FALSE(window->showsStoredPreview());

    bar->previewButton()->click();
    ASSERT_TRUE(window->showsStoredPreview());
    StoredPreviewPane* pane = window->previewPane();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(window->container()->isVisible());
    EXPECT_EQ(pane->pageNumber(), 1);
    EXPECT_FALSE(pane->picture().isNull());
    EXPECT_TRUE(pane->caption().contains("low-resolution preview"));
    EXPECT_TRUE(pane->rect().contains(pane->pictureRect()));

    // The page in view changes: so does the picture.
    window->nextPage();
    EXPECT_EQ(pane->pageNumber(), 2);

    bar->previewButton()->click();
    EXPECT_FALSE(window->showsStoredPreview());
    EXPECT_TRUE(window->container()->isVisible());

    // Closed while the picture is shown: the bar goes and our drawing comes back.
    bar->previewButton()->click();
    bar->closeButton()->click();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(window->showsStoredPreview());
    EXPECT_TRUE(window->container()->isVisible());
    document->close();
}

TEST_F(StoredPreviewTest, AFaithfulDrawingHasNoBar) {
    const fs::path drawing = corpusDrawing("Belyayev+myFolio__9182d73475.cdr");
    REQUIRE_CORPUS(drawing);
    DocumentController controller(store);
    auto document = openChecked(controller, drawing);
    ASSERT_TRUE(document->previewCheck().compared()) << "the drawing stores a picture of its page";
    EXPECT_TRUE(document->incompletePages().empty());
    EXPECT_FALSE(document->window()->incompleteBar()->isVisible());
    document->close();
}
