// Edit ▸ Select Text on a window that shows a small drawing made for the test: drags select text in the
// mode and pan out of it, Ctrl+C copies what is selected.
#include "document/TextSearch.h"
#include "render/Drawing.h"
#include "settings/UserDefaults.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/DrawingText.h"
#include "viewer/FindBar.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace pictavo::viewer;
using namespace render_test;
using pictavo::document::TextMatch;
using pictavo::settings::UserDefaults;
using viewer_test::waitUntil;

namespace {

// A text object with a line span for each line, as renderers draw them one under the other.
std::string text(double x, double y, const std::vector<std::string>& lines) {
    std::string spans;
    for (std::size_t i = 0; i < lines.size(); ++i)
        spans += "<tspan x=\"" + std::to_string(x) + "\" " +
                 (i == 0 ? "y=\"" + std::to_string(y) : std::string("dy=\"24")) + "\" font-size=\"20\" >\n" +
                 lines[i] + "</tspan>\n";
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">\n" + spans + "</text>\n";
}

// Three pages: a paragraph written before the title above it, nothing to read, one line.
std::shared_ptr<const pictavo::render::Drawing> drawing() {
    const std::string xhtml = xhtmlDocument(
        {svgPage(text(40, 400, {"Zebra crossing", "zebra two"}) + text(40, 100, {"Title of the zebra"}),
                 "width=\"400\" height=\"500\""),
         svgPage("<rect x=\"0\" y=\"0\" width=\"400\" height=\"500\" fill=\"red\"/>\n",
                 "width=\"400\" height=\"500\""),
         svgPage(text(40, 100, {"Last ZÈBRA"}), "width=\"400\" height=\"500\"")});
    std::string error;
    auto loaded =
        pictavo::render::Drawing::fromConvertedData(std::make_shared<const std::string>(xhtml), {}, error);
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const pictavo::render::Drawing>(std::move(loaded));
}

class TextSelectionTest : public testing::Test {
  protected:
    void SetUp() override {
        installQtMainThreadInvoker();
        window.resize(600, 500);
        window.show();
        window.setDrawing(drawing());
        ASSERT_TRUE(waitUntil([&] { return window.drawingText()->isReady(); }));
        QGuiApplication::clipboard()->setText("before");
    }

    QWidget* viewport() const { return window.container()->viewport(); }

    // Where the place before character `character` of a line is in the viewport: the middle of the line's
    // height there, turned with the view.
    QPointF place(std::size_t page, std::size_t object, std::size_t line, std::size_t character) const {
        const TextMatch at{page, object, line, character, character};
        return window.container()->viewportRect(window.drawingText()->matchRect(at)).center();
    }

    void send(QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    // A press, a few moves on the way and a release.
    void drag(QPointF from, QPointF to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 4.0, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    void copy() { QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier); }

    QPoint scroll() const {
        return {window.container()->horizontalScrollBar()->value(),
                window.container()->verticalScrollBar()->value()};
    }

    UserDefaults store{""};
    std::shared_ptr<Document> document = std::make_shared<Document>(store);
    DocumentWindow window{document.get()};
};

} // namespace

TEST_F(TextSelectionTest, DraggingInTheModeSelectsInReadingOrderAndCtrlCCopiesIt) {
    EXPECT_TRUE(window.selectTextAction()->isCheckable());
    EXPECT_EQ(window.selectTextAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(window.selectTextAction()->isChecked());
    ASSERT_TRUE(window.container()->selectingText());
    EXPECT_FALSE(window.copyAction()->isEnabled());

    // From "of" in the title (read first, written last) to the middle of the paragraph's second line.
    const QPoint scrolled = scroll();
    drag(place(0, 0, 0, 6), place(0, 1, 1, 5));
    EXPECT_EQ(scroll(), scrolled); // selecting, not panning
    EXPECT_EQ(window.selectedText().toStdString(), "of the zebra\nZebra crossing\nzebra");
    EXPECT_TRUE(window.copyAction()->isEnabled());
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "of the zebra\nZebra crossing\nzebra");

    // Dragged backwards, the same text; a click clears it, and Ctrl+C then copies nothing.
    drag(place(0, 1, 1, 5), place(0, 0, 0, 6));
    EXPECT_EQ(window.selectedText().toStdString(), "of the zebra\nZebra crossing\nzebra");
    send(QEvent::MouseButtonPress, place(0, 0, 0, 3), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, place(0, 0, 0, 3), Qt::NoButton);
    EXPECT_TRUE(window.selection().empty());
    EXPECT_FALSE(window.copyAction()->isEnabled());
    QGuiApplication::clipboard()->setText("before");
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
}

TEST_F(TextSelectionTest, OutOfTheModeDragsPanAndSelectNothing) {
    window.zoomIn();
    window.zoomIn();
    window.zoomIn();
    ASSERT_FALSE(window.container()->selectingText());
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
    const QPoint scrolled = scroll();
    drag(place(0, 0, 0, 8), place(0, 0, 0, 2));
    EXPECT_GT(scroll().x(), scrolled.x()); // the drawing followed the pointer leftwards
    EXPECT_TRUE(window.selection().empty());
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");

    // And back out of the mode after selecting: the selection stays to be copied, drags pan again.
    window.selectTextAction()->trigger();
    drag(place(0, 0, 0, 0), place(0, 0, 0, 5));
    EXPECT_EQ(window.selectedText().toStdString(), "Title");
    window.selectTextAction()->trigger();
    EXPECT_FALSE(window.container()->selectingText());
    const QPoint before = scroll();
    drag(place(0, 0, 0, 8), place(0, 0, 0, 2));
    EXPECT_NE(scroll(), before);
    EXPECT_EQ(window.selectedText().toStdString(), "Title");
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Title");
}

TEST_F(TextSelectionTest, SelectsAcrossPagesAndOnATurnedView) {
    window.selectTextAction()->trigger();
    // Small enough for every page to be in sight.
    for (int i = 0; i < 4; ++i)
        window.zoomOut();
    const QPointF last = place(2, 0, 0, 4);
    ASSERT_TRUE(QRectF(viewport()->rect()).contains(last));
    drag(place(0, 1, 1, 6), last);
    EXPECT_EQ(window.selectedText().toStdString(), "two\nLast");

    // A quarter turn clockwise: the title runs down the page, and so does the drag.
    window.clearSelection();
    window.rotate(1);
    const QPointF start = place(0, 0, 0, 0), end = place(0, 0, 0, 5);
    EXPECT_GT(end.y() - start.y(), 10 * std::abs(end.x() - start.x()));
    ASSERT_TRUE(QRectF(viewport()->rect()).contains(end));
    drag(start, end);
    EXPECT_EQ(window.selectedText().toStdString(), "Title");
}

TEST_F(TextSelectionTest, ThePointerIsAnIBeamOverTextAndCtrlCFallsBackToTheFoundWord) {
    window.selectTextAction()->trigger();
    send(QEvent::MouseMove, place(0, 0, 0, 3), Qt::NoButton);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::IBeamCursor);
    send(QEvent::MouseMove, place(0, 0, 0, 3) + QPointF(0, 60), Qt::NoButton);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);

    window.openFind();
    window.findBar()->field()->setText("crossing");
    ASSERT_TRUE(waitUntil([&] { return window.findBar()->status() == "1 of 1"; }));
    drag(place(0, 0, 0, 0), place(0, 0, 0, 5));
    window.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Title");
    window.clearSelection();
    window.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "crossing");
    window.selectTextAction()->trigger();
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
}
