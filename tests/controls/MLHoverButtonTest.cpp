// The hover button family: the look selection, the defaults of each class, the fill following the
// pointer and the press, the title's place, and the tinted image.
#include "controls/MLHoverButton.h"
#include "controls/MLBrowseButton.h"
#include "controls/MLHelpButton.h"
#include "tests/controls/WidgetPicture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pictavo::controls;
using controls_test::render;

namespace {

// Puts three button classes through one table of cases, so that defaults and fill are held to the
// same rules in MLHoverButton, MLHelpButton and MLBrowseButton. The pointer is simulated by
// sending enter and leave events straight to the widget, and the effect is read back as one pixel
// of the rendered picture. The rule that picks the look is checked alone through the static
// selectLook, then again through what is painted. Checked state, shape, title and tinted image are
// tested on MLHoverButton alone.
void sendEnter(QWidget& widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &enter);
}

// sendEvent delivers before it returns, so the tests can read hoovered() and render right after
// the call, with no event loop.
void sendLeave(QWidget& widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

struct FamilyCase {
    const char* name;
    // A factory and not a button, because widgets cannot be copied and each test needs a fresh one
    // in its default state.
    std::function<std::unique_ptr<MLHoverButton>()> make;
    // Serves both as the size hint the class must report and as the size the button is given in
    // the fill test.
    QSize size;
    QColor background;
    QColor foreground;
    QPoint plainPoint; // inside the shape, away from any mark or title
};

std::vector<FamilyCase> familyCases() {
    return {
        {"MLHoverButton", [] { return std::make_unique<MLHoverButton>("OK"); }, QSize(80, 30),
         QColor::fromRgbF(0.16, 0.165, 0.19), Qt::white, QPoint(10, 15)},
        {"MLHelpButton", [] { return std::make_unique<MLHelpButton>(); }, QSize(40, 40),
         QColor::fromRgbF(0.7, 0.7, 0.7), Qt::white, QPoint(6, 20)},
        {"MLBrowseButton", [] { return std::make_unique<MLBrowseButton>(); }, QSize(32, 32),
         QColor::fromRgbF(0.885, 0.885, 0.885), Qt::black, QPoint(15, 25)},
    };
}

} // namespace

TEST(MLHoverButton, LookSelection) {
    struct Case {
        bool hoovered, pressed, drawsOn, checked;
        MLHoverLook expected;
    };
    // The first expected flag is set when the pointer is over the button and it is not pressed.
    // The second is set in that case too, and also whenever drawsOn and checked are both true,
    // whatever the pointer and the press do.
    const Case cases[] = {
        {false, false, false, false, {false, false}},
        {true, false, false, false, {true, true}},
        {true, true, false, false, {false, false}}, // pressing under the pointer shows the normal look
        {false, true, false, false, {false, false}},
        {false, false, true, true, {false, true}},   // on without the pointer
        {false, false, false, true, {false, false}}, // the state counts only with drawsOn
        {false, false, true, false, {false, false}},
        {true, true, true, true, {false, true}}, // pressed, yet on by its state
        {true, false, true, true, {true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MLHoverButton::selectLook(c.hoovered, c.pressed, c.drawsOn, c.checked), c.expected)
            << "hoovered " << c.hoovered << " pressed " << c.pressed << " drawsOn " << c.drawsOn
            << " checked " << c.checked;
    }
}

TEST(MLHoverButton, FamilyDefaults) {
    // Read from the running application's palette, since the highlight colour depends on the
    // platform's theme and cannot be written down here.
    const QColor selection = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    for (const FamilyCase& c : familyCases()) {
        SCOPED_TRACE(c.name);
        const auto button = c.make();
        EXPECT_EQ(button->backgroundColor(), c.background);
        EXPECT_EQ(button->foregroundColor(), c.foreground);
        EXPECT_EQ(button->hoveredBackgroundColor(), selection);
        EXPECT_EQ(button->hoveredForegroundColor(), QColor(Qt::white));
        EXPECT_FALSE(button->drawsOn());
        EXPECT_FALSE(button->hoovered());
        EXPECT_EQ(button->sizeHint(), c.size);
    }
}

TEST(MLHoverButton, FillFollowsPointerAndPress) {
    const QColor normal(10, 200, 30);
    const QColor hovered(200, 20, 90);
    for (const FamilyCase& c : familyCases()) {
        SCOPED_TRACE(c.name);
        const auto button = c.make();
        button->resize(c.size);
        // Two far-apart colours replace the defaults, so that the normal and hovered fill cannot
        // be mistaken for one another under any theme.
        button->setBackgroundColor(normal);
        button->setHoveredBackgroundColor(hovered);
        button->show();
        const QPoint p = c.plainPoint;

        EXPECT_EQ(render(*button).pixelColor(p), normal);
        sendEnter(*button);
        EXPECT_TRUE(button->hoovered());
        EXPECT_EQ(render(*button).pixelColor(p), hovered);
        QTest::mousePress(button.get(), Qt::LeftButton, {}, p);
        // Asserted, since the pressed fill below means nothing if the press did not reach the
        // button.
        ASSERT_TRUE(button->isDown());
        EXPECT_EQ(render(*button).pixelColor(p), normal) << "pressed";
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, p);
        // No leave event has been sent yet, so the button still counts as hovered and must return
        // to that fill.
        EXPECT_EQ(render(*button).pixelColor(p), hovered) << "released";
        sendLeave(*button);
        EXPECT_FALSE(button->hoovered());
        EXPECT_EQ(render(*button).pixelColor(p), normal);
    }
}

TEST(MLHoverButton, CheckedShowsHoveredFillOnlyWithDrawsOn) {
    MLHoverButton button;
    button.resize(80, 30);
    button.setCheckable(true);
    button.setChecked(true);
    button.setHoveredBackgroundColor(QColor(200, 20, 90));
    const QPoint p(10, 15);

    // Compared as 8-bit values through rgba(): the default comes from fractions such as 0.16,
    // which QColor stores more finely than a pixel does, so comparing QColor objects could fail on
    // equal-looking colours. The hovered colour below has whole 8-bit components and needs no such
    // step.
    EXPECT_EQ(render(button).pixel(p), button.backgroundColor().rgba());
    button.setDrawsOn(true);
    EXPECT_EQ(render(button).pixelColor(p), QColor(200, 20, 90));
    button.setChecked(false);
    EXPECT_EQ(render(button).pixel(p), button.backgroundColor().rgba());
}

TEST(MLHoverButton, ShapeHasFixedSizeWhateverTheBounds) {
    MLHoverButton wide("OK");
    wide.resize(200, 60);
    const QImage image = render(wide);
    // The middle of an 80 x 30 box placed at the origin; in the 200 x 60 widget, a centred or
    // stretched shape would fail the probes that follow.
    EXPECT_EQ(qAlpha(image.pixel(40, 15)), 255);
    EXPECT_EQ(qAlpha(image.pixel(85, 15)), 0) << "right of the 80 x 30 box";
    EXPECT_EQ(qAlpha(image.pixel(40, 35)), 0) << "below the 80 x 30 box";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
}

// The title is white, left-aligned in the area right of the bounds' square, and every character of it is
// drawn; a button with an image shows its shape only.
TEST(MLHoverButton, TitlePlaceAndImage) {
    // Counts light pixels and reports the column of the first one, or the image's width if there
    // is none. The limit of 120 lets partly covered edge pixels count, while the default
    // background stays well below it (its brightest channel is 0.19 of 255, about 48).
    const auto whiteInk = [](const QImage& image, int* leftmost) {
        int count = 0;
        *leftmost = image.width();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 120 && c.green() > 120 && c.blue() > 120) {
                    ++count;
                    *leftmost = std::min(*leftmost, x);
                }
            }
        }
        return count;
    };
    MLHoverButton button("|");
    button.resize(80, 30);
    int leftmost = 0;
    EXPECT_GT(whiteInk(render(button), &leftmost), 0) << "a bar title is drawn, not taken as markup";
    // The bounds' square is 30 wide, as the button is 30 high, and the text starts 4 further
    // right. The bar must therefore begin in columns 34 to 38; one centred in the 80 pixels would
    // begin further right.
    EXPECT_GE(leftmost, 30 + 4);
    EXPECT_LT(leftmost, 30 + 4 + 5);

    QImage picture(8, 8, QImage::Format_ARGB32);
    // White on purpose: if either the picture or the title were painted, the count below would not
    // be 0.
    picture.fill(Qt::white);
    button.setImage(picture);
    EXPECT_EQ(whiteInk(render(button), &leftmost), 0);
    EXPECT_EQ(render(button).pixel(40, 15), button.backgroundColor().rgba());
}

TEST(MLHoverButton, TintedImageFollowsImageAndHoveredForeground) {
    QImage picture(2, 1, QImage::Format_ARGB32);
    // One opaque and one clear pixel show both halves of the rule: tinting replaces the colour and
    // keeps the transparency.
    picture.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    picture.setPixelColor(1, 0, Qt::transparent);

    MLHoverButton button;
    EXPECT_TRUE(button.tintedImage().isNull());
    button.setImage(picture);
    QImage tinted = button.tintedImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);

    // Changing the colour after the image was set must renew the tinted copy, not just affect the
    // next setImage.
    button.setHoveredForegroundColor(QColor(0, 0, 255));
    tinted = button.tintedImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(button.image(), picture) << "the image itself is kept";

    button.setImage(QImage());
    EXPECT_TRUE(button.tintedImage().isNull());
}
