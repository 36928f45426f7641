// Turning the view: pages turned in place, one under the other, the page in view kept, marks turned with
// their page, and a turn round to where it started.
#include "render/Drawing.h"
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

using namespace pictavo::viewer;
using namespace render_test;
using pictavo::Rect;
using pictavo::settings::UserDefaults;
using viewer_test::waitUntil;

namespace {

// Two landscape pages, each with a red square at its top-left corner.
std::shared_ptr<const pictavo::render::Drawing> drawing() {
    const std::string page = svgPage("<rect x=\"0\" y=\"0\" width=\"400\" height=\"200\" fill=\"white\"/>\n"
                                     "<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"red\"/>\n",
                                     "width=\"400\" height=\"200\"");
    std::string error;
    auto loaded = pictavo::render::Drawing::fromConvertedData(
        std::make_shared<const std::string>(xhtmlDocument({page, page})), {}, error);
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const pictavo::render::Drawing>(std::move(loaded));
}

class RotationTest : public testing::Test {
  protected:
    void SetUp() override {
        installQtMainThreadInvoker();
        window.resize(700, 600);
        window.show();
        window.setDrawing(drawing());
        window.container()->scaleSliderAction(0);
    }

    UserDefaults store{""};
    std::shared_ptr<Document> document = std::make_shared<Document>(store);
    DocumentWindow window{document.get()};
};

} // namespace

TEST_F(RotationTest, TurnsEveryPageInPlaceKeepingThePageInView) {
    CDRWebViewContainer* view = window.container();
    const auto& shown = view->drawing();
    const Rect first = shown->pageFrame(0), second = shown->pageFrame(1);
    window.goToPage(1);
    window.rotateRightAction()->trigger();
    EXPECT_EQ(view->rotation(), 1);
    EXPECT_EQ(view->currentPage(), 1u);

    // Each page stands upright now, still below the one before it.
    const Rect turnedFirst = view->viewRect(first), turnedSecond = view->viewRect(second);
    EXPECT_NEAR(turnedFirst.width, first.height, 1e-6);
    EXPECT_NEAR(turnedFirst.height, first.width, 1e-6);
    EXPECT_GT(turnedSecond.y, turnedFirst.y + turnedFirst.height - 1e-6);
    EXPECT_NEAR(turnedFirst.x, first.x, 1e-6);
    // A quarter turn clockwise takes the page's top-left corner to its top-right.
    const Rect corner = view->viewRect({first.x, first.y, 10, 10});
    EXPECT_NEAR(corner.x + corner.width, turnedFirst.x + turnedFirst.width, 1e-6);
    EXPECT_NEAR(corner.y, turnedFirst.y, 1e-6);

    // Painted turned: the red corner is at the top right of the first page.
    window.firstPage();
    ASSERT_TRUE(waitUntil([&] {
        QApplication::processEvents();
        view->viewport()->grab();
        return view->visibleTilesReady();
    }));
    const QImage picture = view->viewport()->grab().toImage();
    const QPoint red(static_cast<int>(corner.x + corner.width / 2) - view->horizontalScrollBar()->value() +
                         std::max(0, (view->viewport()->width() -
                                      static_cast<int>(std::ceil(turnedFirst.x * 2 + turnedFirst.width))) /
                                         2),
                     static_cast<int>(corner.y + 20) - view->verticalScrollBar()->value());
    const QColor colour = picture.pixelColor((QPointF(red) * picture.devicePixelRatio()).toPoint());
    EXPECT_GT(colour.red(), 200) << red.x() << "," << red.y();
    EXPECT_LT(colour.green(), 80);

    // Left undoes right; four turns are none.
    window.rotateLeftAction()->trigger();
    EXPECT_EQ(view->rotation(), 0);
    EXPECT_EQ(view->viewRect(first), first);
    for (int i = 0; i < 4; ++i)
        window.rotateLeftAction()->trigger();
    EXPECT_EQ(view->rotation(), 0);
}
