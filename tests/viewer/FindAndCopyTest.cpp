// The viewer's find bar, copying text out of a drawing, Go to Page and the fit modes, on a window that
// shows a small drawing made for the test.
#include "render/Drawing.h"
#include "settings/UserDefaults.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/DrawingText.h"
#include "viewer/FindBar.h"
#include "viewer/GoToPageField.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

using namespace pictavo::viewer;
using namespace render_test;
using pictavo::settings::UserDefaults;
using viewer_test::waitUntil;

namespace {

// The words go in unescaped, so markup characters in them would end up as markup in the page. A
// newline in them makes a second line of text, as the two zebra lines on the first page rely on.
std::string text(double x, double y, const std::string& words) {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\">\n<tspan font-size=\"20\" >\n" + words + "</tspan>\n</text>\n";
}

// Three pages: the words in another order than read on the first, nothing to read on the second.
std::shared_ptr<const pictavo::render::Drawing> drawing() {
    // The title is written last but sits at y 100, above the block at y 400, so only sorting by
    // position puts it first.
    const std::string xhtml = xhtmlDocument(
        {svgPage(text(40, 400, "Zebra crossing\nzebra two") + text(40, 100, "Title of the zebra"),
                 "width=\"400\" height=\"500\""),
         svgPage("<rect x=\"0\" y=\"0\" width=\"400\" height=\"500\" fill=\"red\"/>\n",
                 "width=\"400\" height=\"500\""),
         svgPage(text(40, 100, "Last ZÈBRA"), "width=\"400\" height=\"500\"")});
    std::string error;
    auto loaded =
        pictavo::render::Drawing::fromConvertedData(std::make_shared<const std::string>(xhtml), {}, error);
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // here and the null pointer still goes back to the caller.
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const pictavo::render::Drawing>(std::move(loaded));
}

class FindAndCopyTest : public testing::Test {
  protected:
    // The drawing's text becomes ready some time after setDrawing returns, hence the wait. If it
    // times out, the fatal failure keeps the test body from running.
    void SetUp() override {
        installQtMainThreadInvoker();
        window.resize(600, 500);
        window.show();
        window.setDrawing(drawing());
        ASSERT_TRUE(waitUntil([&] { return window.drawingText()->isReady(); }));
    }

    // Typing into the field is what starts the search, and the wait ends once the status is no
    // longer the searching one. A timeout returns from this helper only; the calling test goes on
    // with the failure recorded.
    void find(const QString& words) {
        window.openFind();
        window.findBar()->field()->setText(words);
        ASSERT_TRUE(waitUntil([&] { return window.findBar()->status() != tr("Searching…"); }));
    }
    static QString tr(const char* s) { return QObject::tr(s); }

    // Declaration order matters: the window takes a raw pointer to the document, and members are
    // destroyed in reverse, so the window goes first.
    UserDefaults store{""};
    std::shared_ptr<Document> document = std::make_shared<Document>(store);
    DocumentWindow window{document.get()};
};

} // namespace

TEST_F(FindAndCopyTest, FindsInReadingOrderOnEveryPageAndGoesRound) {
    // Four matches: one in the title, two in the lines below it, none on the second page and one
    // on the last, where È has to match a plain e.
    find("zebra");
    EXPECT_EQ(window.findBar()->status(), "1 of 4");
    const auto& matches = window.drawingText()->result().matches;
    ASSERT_EQ(matches.size(), 4u);
    // The title first, then the two lines below it, then the last page's accented capitals.
    EXPECT_EQ(window.drawingText()->matchText(matches[0]), "zebra");
    EXPECT_EQ(window.drawingText()->matchText(matches[1]), "Zebra");
    EXPECT_EQ(window.drawingText()->matchText(matches[2]), "zebra");
    EXPECT_EQ(window.drawingText()->matchText(matches[3]), "ZÈBRA");
    EXPECT_EQ(matches[3].page, 2u);

    // Going back from the first match wraps to the last.
    window.findPrevious();
    EXPECT_EQ(window.findBar()->status(), "4 of 4");
    EXPECT_EQ(window.container()->currentPage(), 2u); // scrolled to it
    EXPECT_EQ(window.copySelection(), "ZÈBRA");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ZÈBRA");
    window.findNext();
    EXPECT_EQ(window.findBar()->status(), "1 of 4");
    // Return steps forward and Shift+Return back, so the status goes from 1 to 2 and to 1 again.
    QTest::keyClick(window.findBar()->field(), Qt::Key_Return);
    EXPECT_EQ(window.findBar()->status(), "2 of 4");
    QTest::keyClick(window.findBar()->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window.findBar()->status(), "1 of 4");

    find("giraffe");
    EXPECT_EQ(window.findBar()->status(), "Not found");
    EXPECT_FALSE(window.copyAction()->isEnabled());
    // A search from a later page starts there.
    window.goToPage(2);
    // Page index 2 is the last page. The first three matches lie on page 0, so the search lands on
    // the fourth.
    find("zebra");
    EXPECT_EQ(window.findBar()->status(), "4 of 4");
}

TEST_F(FindAndCopyTest, CopiesThePageTextWithItsLinesAndNothingFromAPageWithout) {
    window.goToPage(0);
    EXPECT_TRUE(window.copyPageTextAction()->isEnabled());
    EXPECT_EQ(window.copyPageText(), "Title of the zebra\nZebra crossing\nzebra two");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Title of the zebra\nZebra crossing\nzebra two");
    window.goToPage(1);
    EXPECT_FALSE(window.copyPageTextAction()->isEnabled());
}

TEST_F(FindAndCopyTest, GoToPageTakesPageNumbersAndRefusesTheRest) {
    window.openGoToPage();
    QLineEdit* field = window.goToPageField()->field();
    EXPECT_EQ(field->text(), "1");
    // With three pages, 0 and 4 are the nearest numbers out of range. A refused entry keeps the
    // field open with a message and leaves the page unchanged.
    for (const char* bad : {"0", "4", "abc", "-1", ""}) {
        field->setText(bad);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(window.goToPageField()->isVisible()) << bad;
        EXPECT_FALSE(window.goToPageField()->message().isEmpty()) << bad;
        EXPECT_EQ(window.container()->currentPage(), 0u) << bad;
    }
    field->setText("3");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(window.goToPageField()->isVisible());
    EXPECT_EQ(window.container()->currentPage(), 2u);
    // The typed number counts from one and the index from zero, so 2 gives 1, with the spaces
    // around it ignored.
    EXPECT_EQ(GoToPageField::pageIndex(" 2 ", 3), 1u);
}

TEST_F(FindAndCopyTest, FitWidthFollowsTheWindowUntilTheUserZooms) {
    window.setFit(DocumentWindow::Fit::Width);
    const double first = window.container()->magnification();
    window.resize(900, 500);
    // The window grows 1.5 times in width; asking for more than 1.2 leaves room for a
    // magnification that does not grow in exact proportion.
    ASSERT_TRUE(waitUntil([&] { return window.container()->magnification() > first * 1.2; }, 5000));
    window.zoomOut();
    EXPECT_EQ(window.fit(), DocumentWindow::Fit::None);
    const double zoomed = window.container()->magnification();
    window.resize(600, 500);
    // No change is expected, so there is no condition to wait for; the pause gives a late refit
    // time to show up.
    QTest::qWait(50);
    EXPECT_EQ(window.container()->magnification(), zoomed);
}
