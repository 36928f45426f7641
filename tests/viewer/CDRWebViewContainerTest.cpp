// The drawing view: zoom by the slider's arithmetic, pan by dragging, pages, and tiles reaching the screen.
#include "viewer/CDRWebViewContainer.h"
#include "document/DocumentLayout.h"
#include "render/Drawing.h"
#include "tests/render/RenderTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using pictavo::render::Drawing;
using pictavo::viewer::CDRWebViewContainer;

namespace {

std::shared_ptr<const Drawing> makeDrawing(const std::vector<std::string>& pages) {
    std::string error;
    std::shared_ptr<const Drawing> drawing = Drawing::fromConvertedData(
        std::make_shared<const std::string>(render_test::xhtmlDocument(pages)), {}, error);
    EXPECT_TRUE(drawing) << error;
    return drawing;
}

// One page of 1000 by 800 with a red square at 100..300 and a blue one at 600..800 (across and down).
std::shared_ptr<const Drawing> largeDrawing() {
    return makeDrawing({render_test::svgPage(render_test::rect(0, 0, 1000, 800, "fill:#ffffff") +
                                                 render_test::rect(100, 100, 200, 200, "fill:#ff0000") +
                                                 render_test::rect(600, 600, 200, 200, "fill:#0000ff"),
                                             "width=\"1000\" height=\"800\"")});
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Shows the container and waits until every tile on screen has been painted and shown.
QImage settledGrab(CDRWebViewContainer& view) {
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    EXPECT_TRUE(waitFor([&] { return !view.tilesPending(); }));
    QCoreApplication::processEvents();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The grabbed pixel at a logical position, whatever the screen's density.
QRgb pixelAt(const QImage& image, double x, double y) {
    const double dpr = image.devicePixelRatio();
    return image.pixel(int(std::floor(x * dpr)), int(std::floor(y * dpr)));
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The document point at the middle of the viewport, worked out from the scroll bars.
QPointF middlePoint(const CDRWebViewContainer& view) {
    const double m = view.magnification();
    return {(view.horizontalScrollBar()->value() + view.viewport()->width() / 2.0) / m,
            (view.verticalScrollBar()->value() + view.viewport()->height() / 2.0) / m};
}

class ContainerTest : public testing::Test {
  protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    CDRWebViewContainer view;
};

} // namespace

TEST_F(ContainerTest, SliderDoesNothingWithoutADrawing) {
    QSignalSpy changed(&view, &CDRWebViewContainer::magnificationChanged);
    view.scaleSliderAction(1);
    view.scaleSliderAction(-0.5f);
    EXPECT_EQ(view.magnification(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ContainerTest, SliderSetsTwoToTheTwiceValueWhateverCameBefore) {
    view.setDrawing(largeDrawing());
    QSignalSpy changed(&view, &CDRWebViewContainer::magnificationChanged);
    for (int step = -30; step <= 30; ++step) {
        const float earlier = step * 0.05f + 0.013f;
        SCOPED_TRACE(testing::Message() << "earlier value " << earlier);
        view.scaleSliderAction(earlier);
        EXPECT_DOUBLE_EQ(view.magnification(), std::pow(2.0, 2.0 * double(earlier)));
        // The same value again: a factor of exactly 1, nothing changes.
        const double before = view.magnification();
        const auto emitted = changed.count();
        view.scaleSliderAction(earlier);
        EXPECT_EQ(view.magnification(), before);
        EXPECT_EQ(changed.count(), emitted);
        // v = 1 is four times the natural size from anywhere.
        view.scaleSliderAction(1);
        EXPECT_EQ(view.magnification(), 4);
    }
    view.scaleSliderAction(-1);
    EXPECT_EQ(view.magnification(), 0.25);
    view.scaleSliderAction(0);
    EXPECT_EQ(view.magnification(), 1);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toDouble(), 1);
    EXPECT_FLOAT_EQ(CDRWebViewContainer::sliderValueForMagnification(4), 1);
    EXPECT_FLOAT_EQ(CDRWebViewContainer::sliderValueForMagnification(0.5), -0.5f);
}

TEST_F(ContainerTest, ZoomKeepsTheMiddleOfTheVisibleAreaInPlace) {
    view.setDrawing(largeDrawing());
    view.horizontalScrollBar()->setValue(350);
    view.verticalScrollBar()->setValue(250);
    const QPointF before = middlePoint(view);
    for (const float v : {0.5f, 1.0f, 0.25f}) {
        view.scaleSliderAction(v);
        const QPointF after = middlePoint(view);
        // Scroll positions are whole pixels: within one pixel at the new magnification.
        EXPECT_NEAR(after.x(), before.x(), 1 / view.magnification()) << v;
        EXPECT_NEAR(after.y(), before.y(), 1 / view.magnification()) << v;
    }
}

TEST(CDRWebViewContainer, PanOriginFollowsThePointer) {
    struct Case {
        double magnification;
        QPointF point; // the press was at (100, 100), the origin then (50, 40)
        QPointF origin;
    };
    const Case cases[] = {
        {1, {110, 100}, {40, 40}},  // right: the drawing moves right, the origin left
        {1, {100, 92}, {50, 48}},   // up: the origin moves down the document
        {4, {140, 120}, {40, 35}},  // at x4 forty pixels are ten document units
        {0.5, {90, 110}, {70, 20}}, // at x1/2 ten pixels are twenty
        {4, {100, 100}, {50, 40}},  // no travel, no move
    };
    for (const auto& c : cases) {
        const QPointF origin = CDRWebViewContainer::panOrigin({50, 40}, {100, 100}, c.point, c.magnification);
        EXPECT_DOUBLE_EQ(origin.x(), c.origin.x()) << c.magnification;
        EXPECT_DOUBLE_EQ(origin.y(), c.origin.y()) << c.magnification;
    }
}

TEST_F(ContainerTest, DraggingTheDrawingScrollsItUnderThePointer) {
    view.setDrawing(largeDrawing());
    for (const float v : {0.0f, 1.0f}) {
        view.scaleSliderAction(v);
        view.horizontalScrollBar()->setValue(200);
        view.verticalScrollBar()->setValue(150);
        QWidget* viewport = view.viewport();
        sendMouse(viewport, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(viewport->cursor().shape(), Qt::ClosedHandCursor);
        sendMouse(viewport, QEvent::MouseMove, {180, 140}, Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, {150, 110}, Qt::NoButton, Qt::LeftButton);
        // Pointer 50 left and 40 up: the drawing went with it, whatever the magnification.
        EXPECT_EQ(view.horizontalScrollBar()->value(), 250) << v;
        EXPECT_EQ(view.verticalScrollBar()->value(), 190) << v;
        sendMouse(viewport, QEvent::MouseButtonRelease, {150, 110}, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(viewport->cursor().shape(), Qt::OpenHandCursor);
        // Moving without the button pans nothing.
        sendMouse(viewport, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(view.horizontalScrollBar()->value(), 250);
    }
}

TEST_F(ContainerTest, ScrollBarsTakeTheirOwnClicksAndTheDrawingHasNoMenu) {
    view.setDrawing(largeDrawing());
    QCoreApplication::processEvents(); // the scroll bars show once the range is known
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A click in the trough below the handle pages down, as on any scroll bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
    EXPECT_EQ(bar->value(), std::min(bar->pageStep(), bar->maximum()));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::OpenHandCursor);

    QContextMenuEvent menu(QContextMenuEvent::Mouse, {50, 50}, view.viewport()->mapToGlobal(QPoint(50, 50)));
    menu.ignore();
    QCoreApplication::sendEvent(view.viewport(), &menu);
    EXPECT_TRUE(menu.isAccepted());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ContainerTest, ShowsTheDrawingOnceTilesArriveCentredOnAGreyDesk) {
    // 100 by 60 points: much narrower than the window, so it sits in the middle at the top.
    view.setDrawing(makeDrawing({render_test::svgPage(render_test::rect(0, 0, 100, 60, "fill:#ff0000"),
                                                      "width=\"100\" height=\"60\"")}));
    QImage image = settledGrab(view);
    const int width = view.viewport()->width();
    const int left = (width - 116) / 2; // the page and the body's margin of 8 on each side
    EXPECT_EQ(pixelAt(image, left + 8 + 50, 8 + 30), 0xffff0000u);
    EXPECT_EQ(pixelAt(image, left + 2, 2), 0xffffffffu); // the body around the page
    EXPECT_EQ(pixelAt(image, 5, 5), 0xff808080u);        // the desk
    EXPECT_EQ(pixelAt(image, width / 2, 200), 0xff808080u);

    // At x4, scrolled to the far corner: the page's right and bottom edges land on the very pixels where
    // the sharp tiles of the new magnification put them.
    view.scaleSliderAction(1);
    QCoreApplication::processEvents();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    image = settledGrab(view);
    const int right = 108 * 4 - view.horizontalScrollBar()->value();
    const int bottom = 68 * 4 - view.verticalScrollBar()->value();
    ASSERT_LT(right + 1, view.viewport()->width());
    ASSERT_LT(bottom + 1, view.viewport()->height());
    EXPECT_EQ(pixelAt(image, right - 1, bottom - 1), 0xffff0000u);
    EXPECT_EQ(pixelAt(image, right, bottom), 0xffffffffu);
    EXPECT_EQ(pixelAt(image, right - 1, bottom), 0xffffffffu);
    EXPECT_EQ(pixelAt(image, right, bottom - 1), 0xffffffffu);
}

TEST_F(ContainerTest, InPageFramingTheDeskGoesOnBeyondTheViewAndAPageIsShownWithItsMargin) {
    const std::string page = render_test::svgPage(render_test::rect(0, 0, 1000, 800, "fill:#0000ff"),
                                                  "width=\"1000\" height=\"800\"");
    std::string error;
    std::shared_ptr<const Drawing> drawing = Drawing::fromConvertedData(
        std::make_shared<const std::string>(render_test::xhtmlDocument({page, page})), {}, error, true,
        Drawing::Prepare::Nothing, pictavo::Framing::Page);
    ASSERT_TRUE(drawing) << error;
    view.setDrawing(drawing);
    const QRgb desk =
        qRgb(pictavo::document::DocumentLayout::kDeskGrey, pictavo::document::DocumentLayout::kDeskGrey,
             pictavo::document::DocumentLayout::kDeskGrey);

    // Small enough to leave room beside the view: the desk there is the view's own desk colour.
    view.scaleSliderAction(-1.5f);
    QImage image = settledGrab(view);
    const int right = view.viewport()->width() - 1, bottom = view.viewport()->height() - 1;
    EXPECT_EQ(pixelAt(image, 1, 1), desk);
    EXPECT_EQ(pixelAt(image, right, bottom), desk);
    EXPECT_EQ(pixelAt(image, view.viewport()->width() / 2, 20), qRgb(0, 0, 255)); // the first sheet

    // At the natural size, going to the second page shows the desk's margin above and left of its sheet.
    view.scaleSliderAction(0);
    view.goToPage(1);
    EXPECT_EQ(view.currentPage(), 1u);
    image = settledGrab(view);
    const int margin = int(pictavo::document::DocumentLayout::kDeskMargin);
    EXPECT_EQ(pixelAt(image, margin / 2, margin / 2), desk);
    EXPECT_EQ(pixelAt(image, margin + 4, margin + 4), qRgb(0, 0, 255));
}

TEST_F(ContainerTest, FittedThroughTheSliderTheDrawingNeedsNoScrollBar) {
    // One page: fitting it fits the whole view, across and down, whatever the window's size.
    view.setDrawing(largeDrawing());
    for (const QSize size : {QSize(400, 300), QSize(777, 555), QSize(1280, 800), QSize(333, 1000)}) {
        view.resize(size);
        QCoreApplication::processEvents();
        const double fit = view.magnificationToFitPage(0);
        view.scaleSliderAction(CDRWebViewContainer::sliderValueForMagnification(fit));
        QCoreApplication::processEvents();
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0) << size.width() << "x" << size.height();
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << size.width() << "x" << size.height();
        // and it is as large as that allows: a little more and it would not fit
        EXPECT_TRUE(fit == 1 || std::ceil(view.drawing()->width() * fit * 1.01) > view.viewport()->width() ||
                    std::ceil(view.drawing()->height() * fit * 1.01) > view.viewport()->height());
    }
}

TEST_F(ContainerTest, StandInsFromTheOldMagnificationSitWhereTheSharpTilesWill) {
    view.setDrawing(largeDrawing());
    settledGrab(view);
    view.scaleSliderAction(0.5f); // x2: the x1 tiles stand in until the x2 ones arrive
    const int h = view.horizontalScrollBar()->value(), v = view.verticalScrollBar()->value();
    const QImage early = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The red square spans document 108..308 (page at 8, square at 100), so 216..616 at x2. Away from its
    // edges by more than the blur, whatever is on screen shows it in the same place.
    for (const int edge : {216, 616}) {
        const int inside = edge == 216 ? edge + 6 : edge - 6;
        const int outside = edge == 216 ? edge - 6 : edge + 6;
        if (inside - h < 0 || inside - v < 0 || outside - h >= view.viewport()->width() ||
            outside - v >= view.viewport()->height())
            continue;
        EXPECT_EQ(pixelAt(early, inside - h, 400 - v), 0xffff0000u) << "across, edge " << edge;
        EXPECT_NE(pixelAt(early, outside - h, 400 - v), 0xffff0000u) << "across, edge " << edge;
        EXPECT_EQ(pixelAt(early, 400 - h, inside - v), 0xffff0000u) << "down, edge " << edge;
        EXPECT_NE(pixelAt(early, 400 - h, outside - v), 0xffff0000u) << "down, edge " << edge;
    }
}

TEST_F(ContainerTest, TilesMatchTheScreensPixelDensity) {
    // Run with QT_SCALE_FACTOR=2 (its own ctest entry): tiles are painted at the device's density, not
    // stretched from the logical size.
    const double dpr = view.viewport()->devicePixelRatioF();
    if (dpr == 1)
        GTEST_SKIP() << "the screen has one device pixel per logical pixel";
    // A square from 100.5 on a white page: its left edge falls between logical pixels, on a device pixel
    // edge. Stretched tiles of the logical size would blur it over two device pixels.
    view.setDrawing(
        makeDrawing({render_test::svgPage(render_test::rect(0, 0, 200, 100, "fill:#ffffff") +
                                              render_test::rect(100.5, 10, 50, 50, "fill:#ff0000"),
                                          "width=\"200\" height=\"100\"")}));
    ASSERT_DOUBLE_EQ(view.drawing()->width(), 216);
    const QImage image = settledGrab(view);
    ASSERT_EQ(image.devicePixelRatio(), dpr);
    const int left = int(std::lround(((view.viewport()->width() - 216) / 2 + 8 + 100.5) * dpr));
    const int y = int(std::lround((8 + 30) * dpr));
    EXPECT_EQ(image.pixel(left, y), 0xffff0000u);
    EXPECT_EQ(image.pixel(left - 1, y), 0xffffffffu);
}

TEST_F(ContainerTest, PagesAreCountedAndReachedByNumber) {
    const std::string page = render_test::svgPage(render_test::rect(0, 0, 600, 500, "fill:#00ff00"),
                                                  "width=\"600\" height=\"500\"");
    QSignalSpy changed(&view, &CDRWebViewContainer::currentPageChanged);
    view.setDrawing(makeDrawing({page, page, page}));
    EXPECT_EQ(view.currentPage(), 0u);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(1).value<std::size_t>(), 3u);

    view.goToPage(2);
    EXPECT_EQ(view.currentPage(), 2u);
    EXPECT_EQ(changed.last().at(0).value<std::size_t>(), 2u);
    const auto frame = view.drawing()->pageFrame(2);
    EXPECT_EQ(view.verticalScrollBar()->value(), std::lround(frame.y));

    view.goToPage(7); // no such page: stays
    EXPECT_EQ(view.currentPage(), 2u);
    view.goToPage(1);
    EXPECT_EQ(view.currentPage(), 1u);

    // The whole first page fits at the fitted magnification, and a page smaller than the window stays x1.
    const double fit = view.magnificationToFitPage(0);
    EXPECT_LT(fit, 1);
    EXPECT_LE((500 + 16) * fit, view.maximumViewportSize().height());
    view.scaleSliderAction(CDRWebViewContainer::sliderValueForMagnification(fit));
    EXPECT_NEAR(view.magnification(), fit, 1e-6);
    EXPECT_LE(view.magnification(), fit);
    view.setDrawing(makeDrawing({render_test::svgPage("", "width=\"50\" height=\"50\"")}));
    EXPECT_EQ(view.magnificationToFitPage(0), 1);
    EXPECT_EQ(view.magnificationToFitPage(5), 1);
}
