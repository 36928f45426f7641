// A window opening where its drawing was left: the page, the zoom, the point at the top-left and the fit,
// and what it hands back to be remembered.
#include "render/Drawing.h"
#include "settings/UserDefaults.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QSlider>

using namespace pictavo::viewer;
using namespace render_test;
using pictavo::settings::Place;
using pictavo::settings::UserDefaults;

namespace {

std::shared_ptr<const pictavo::render::Drawing> drawing(int pages) {
    // The pages are all alike: these tests look at page numbers, zoom and position, not at pixels.
    std::vector<std::string> svg(
        static_cast<std::size_t>(pages),
        svgPage("<rect x=\"0\" y=\"0\" width=\"800\" height=\"1000\" fill=\"blue\"/>\n",
                "width=\"800\" height=\"1000\""));
    std::string error;
    auto loaded = pictavo::render::Drawing::fromConvertedData(
        std::make_shared<const std::string>(xhtmlDocument(svg)), {}, error);
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const pictavo::render::Drawing>(std::move(loaded));
}

class RememberedPlaceTest : public testing::Test {
  protected:
    // No drawing is set here, because each test has to give its start place first.
    void SetUp() override {
        installQtMainThreadInvoker();
        window.resize(600, 500);
        window.show();
    }

    UserDefaults store{""};
    std::shared_ptr<Document> document = std::make_shared<Document>(store);
    DocumentWindow window{document.get()};
};

} // namespace

TEST_F(RememberedPlaceTest, OpensWhereItWasLeftAndHandsThePlaceBack) {
    // Page index 3 (the fourth page), the point 120, 250, zoom 25 and no fit, each read back
    // below.
    const Place left{3, 120, 250, 25, 0, false};
    // The place has to be set before the drawing, as it is taken up when the drawing arrives.
    window.setStartPlace(left);
    window.setDrawing(drawing(5));
    EXPECT_EQ(window.container()->currentPage(), 3u);
    EXPECT_EQ(window.zoomSlider()->value(), 25);
    const Place now = window.place();
    EXPECT_EQ(now.page, 3u);
    EXPECT_EQ(now.zoom, 25);
    // The point may come back up to one unit off, while page, zoom and fit must match exactly.
    EXPECT_NEAR(now.x, 120, 1.0);
    EXPECT_NEAR(now.y, 250, 1.0);
    EXPECT_EQ(now.fit, 0);
}

TEST_F(RememberedPlaceTest, AFileThatLostPagesOpensOnItsLastAndAFitIsKept) {
    // Index 4 does not exist in a drawing of two pages, so the window ends on index 1, the last.
    // Fit 2 is the stored form of Fit::Width.
    window.setStartPlace(Place{4, 0, 0, -100, 2, false});
    window.setDrawing(drawing(2));
    EXPECT_EQ(window.container()->currentPage(), 1u);
    EXPECT_EQ(window.fit(), DocumentWindow::Fit::Width);
    EXPECT_EQ(window.place().fit, 2);
}

TEST_F(RememberedPlaceTest, AStartPageWinsAndAPlaceIsUsedOnce) {
    window.setStartPlace(Place{4, 0, 0, 50, 0, false});
    // setStartPage counts from 1 while currentPage() counts from 0, so 2 here is index 1 below.
    window.setStartPage(2);
    window.setDrawing(drawing(5));
    EXPECT_EQ(window.container()->currentPage(), 1u);
    // The start page sets aside the whole place, its zoom of 50 included, not just its page.
    EXPECT_NE(window.zoomSlider()->value(), 50);
    // The same drawing in another framing later keeps the page in view, not the old place.
    window.goToPage(2);
    // Index 2 differs from both the place's index 4 and the start page's index 1, so a return to
    // either would show.
    window.setDrawing(window.container()->drawing(), true);
    EXPECT_EQ(window.container()->currentPage(), 2u);
}
