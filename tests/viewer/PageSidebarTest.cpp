// The page sidebar on a window showing a drawing of many pages: thumbnails through the view's tiles, the
// page in view followed, a click going to a page, the pane's choice kept.
#include "viewer/PageSidebar.h"
#include "render/Drawing.h"
#include "render/tiles/TileManager.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTest>

using namespace pictavo::viewer;
using namespace render_test;
using pictavo::settings::UserDefaults;
using viewer_test::waitUntil;

namespace {

// The tests use page indexes up to 29, so this count has to stay above that.
constexpr std::size_t kPages = 40;

// Every page a sheet with a coloured square: red on page 7, blue elsewhere.
std::shared_ptr<const pictavo::render::Drawing> drawing() {
    // Indexes run from 0, so i == 6 is page 7, the one picture that the thumbnail test can tell
    // from its neighbours.
    std::vector<std::string> pages;
    for (std::size_t i = 0; i < kPages; ++i)
        pages.push_back(svgPage(std::string("<rect x=\"0\" y=\"0\" width=\"300\" height=\"400\" fill=\"") +
                                    (i == 6 ? "red" : "blue") + "\"/>\n",
                                "width=\"300\" height=\"400\""));
    std::string error;
    auto loaded = pictavo::render::Drawing::fromConvertedData(
        std::make_shared<const std::string>(xhtmlDocument(pages)), {}, error);
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // here and the test carries on with an empty pointer.
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const pictavo::render::Drawing>(std::move(loaded));
}

class PageSidebarTest : public testing::Test {
  protected:
    void SetUp() override {
        installQtMainThreadInvoker();
        window.resize(700, 500);
        window.show();
        // Turns the pane on before there is a drawing, and that choice lands in the store:
        // ShownOrHiddenAsLastChosen starts from it.
        window.sidePaneAction()->trigger();
        window.setDrawing(drawing());
    }

    // The middle of page index's picture in the sidebar's viewport, scrolling it into sight first.
    QPoint pictureMiddle(std::size_t index) {
        PageSidebar* sidebar = window.sidebar();
        const auto picture = sidebar->strip().picture(index);
        // The scroll bar clamps what it is given, so near the last pages it may stop short of
        // picture.y. The point is therefore worked out from the value read back: a picture at 900,
        // 100 high, with the bar stopped at 850, has its middle at 950 - 850 = 100.
        sidebar->verticalScrollBar()->setValue(static_cast<int>(picture.y));
        return QPoint(static_cast<int>(picture.x + picture.width / 2),
                      static_cast<int>(picture.y + picture.height / 2) -
                          sidebar->verticalScrollBar()->value());
    }

    // The order of these three matters: the document is built on the store and the window on the
    // document's bare pointer, and they are destroyed in reverse, the window first.
    UserDefaults store{""};
    std::shared_ptr<Document> document = std::make_shared<Document>(store);
    DocumentWindow window{document.get()};
};

} // namespace

TEST_F(PageSidebarTest, PaintsEveryThumbnailThroughTheViewsTilesAndShowsThem) {
    PageSidebar* sidebar = window.sidebar();
    ASSERT_TRUE(sidebar->isVisible());
    EXPECT_EQ(sidebar->strip().pageCount(), kPages);
    // The pixels below mean something only once the thumbnails are painted, so the test stops here
    // if they never are.
    ASSERT_TRUE(waitUntil([&] { return sidebar->thumbnailsReady(); }));
    // Within the view's own budget.
    pictavo::render::TileManager* tiles = window.container()->tileManager();
    ASSERT_TRUE(tiles);
    EXPECT_LE(tiles->cacheBytes(), tiles->budget());

    // This call also scrolls page 7 to the top of the viewport, so it has to come before blue is
    // worked out from the scroll bar's value.
    const QPoint red = pictureMiddle(6);
    const auto next = sidebar->strip().picture(7);
    // Ten pixels below the top edge of page 8's picture, not its middle, since perhaps only the
    // upper part of it is in sight.
    const QPoint blue(static_cast<int>(next.x + next.width / 2),
                      static_cast<int>(next.y + 10) - sidebar->verticalScrollBar()->value());
    ASSERT_LT(blue.y(), sidebar->viewport()->height());
    QApplication::processEvents();
    const QImage shown = sidebar->viewport()->grab().toImage();
    // The grab is in device pixels while the points are in widget coordinates: at a ratio of 2,
    // point (60, 80) is read at pixel (120, 160).
    const double dpr = shown.devicePixelRatio();
    const QColor seven = shown.pixelColor((QPointF(red) * dpr).toPoint());
    EXPECT_GT(seven.red(), 200);
    EXPECT_LT(seven.blue(), 60);
    const QColor eight = shown.pixelColor((QPointF(blue) * dpr).toPoint());
    EXPECT_GT(eight.blue(), 200);
    EXPECT_LT(eight.red(), 60);
}

TEST_F(PageSidebarTest, FollowsThePageInViewAndAClickGoesToAPage) {
    PageSidebar* sidebar = window.sidebar();
    window.goToPage(29);
    EXPECT_EQ(sidebar->currentPage(), 29u);
    // Kept in sight.
    const auto cell = sidebar->strip().cell(29);
    const int top = sidebar->verticalScrollBar()->value();
    EXPECT_GE(cell.y, top);
    // The extra 1 allows for a pixel lost between the cell's geometry and the whole-number scroll
    // value.
    EXPECT_LE(cell.y + cell.height, top + sidebar->viewport()->height() + 1);

    // pictureMiddle gives viewport coordinates, so the click goes to the viewport, while the key
    // press further down goes to the sidebar itself.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, pictureMiddle(3));
    EXPECT_EQ(window.container()->currentPage(), 3u);
    EXPECT_EQ(sidebar->currentPage(), 3u);
    // The keyboard moves on from the page in view.
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Down);
    EXPECT_EQ(window.container()->currentPage(), 4u);
}

TEST_F(PageSidebarTest, ShownOrHiddenAsLastChosen) {
    EXPECT_TRUE(store.boolForKey(pictavo::settings::kViewerSidePane));
    {
        // The inner scope destroys this window before the store is read again. It shares the
        // fixture's document, and so the settings in which the choice was kept.
        DocumentWindow next(document.get());
        EXPECT_TRUE(next.sidePaneAction()->isChecked());
        next.sidePaneAction()->trigger();
        // This window is never shown, so isVisible() would be false either way; isVisibleTo asks
        // whether the sidebar would appear along with it.
        EXPECT_FALSE(next.sidebar()->isVisibleTo(&next));
    }
    EXPECT_FALSE(store.boolForKey(pictavo::settings::kViewerSidePane));
    DocumentWindow third(document.get());
    EXPECT_FALSE(third.sidePaneAction()->isChecked());
    EXPECT_FALSE(third.sidebar()->isVisibleTo(&third));
}
