// The coloured button: its fill follows the press, its title hangs from the top edge.
#include "controls/MLColoredButton.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using pictavo::controls::MLColoredButton;

namespace {

// Format_RGB32 reads back with alpha 255, which is what qRgb() produces, so pixels can be compared
// with it for equality.
QImage paint(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(MLColoredButton, IsFlatWithClearFillAndBlackText) {
    MLColoredButton button;
    EXPECT_TRUE(button.isFlat());
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(button.textColor(), QColor(Qt::black));
}

TEST(MLColoredButton, PressedButtonIsGreyUntilRelease) {
    MLColoredButton button;
    button.setBackgroundColor(QColor(200, 0, 0));
    button.resize(80, 30);
    button.show();

    EXPECT_EQ(paint(button).pixel(40, 15), qRgb(200, 0, 0));
    // Press and release are sent separately so that a paint can be taken while the button is still
    // held down; (40, 15) is the middle of the 80 x 30 button.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    ASSERT_TRUE(button.isDown());
    EXPECT_EQ(paint(button).pixel(40, 15), qRgb(128, 128, 128));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(paint(button).pixel(40, 15), qRgb(200, 0, 0));
}

TEST(MLColoredButton, TitleStartsAtTheTopInTheTextColour) {
    MLColoredButton button("Convert");
    button.setBackgroundColor(Qt::white);
    button.setTextColor(QColor(0, 0, 255));
    button.resize(120, 100);
    const QImage image = paint(button);

    // Rows are scanned downwards, so the last assignment is the lowest inked row; -1 remains if
    // nothing was drawn.
    int lowestInk = -1;
    int blueish = 0;
    for (int y = 2; y < 98; ++y) {
        for (int x = 2; x < 118; ++x) {
            const QRgb p = image.pixel(x, y);
            // White has red 255 and the blue text red 0, so this picks pixels at least half
            // covered by a glyph. Black text would pass here too, but fail the blue test below.
            if (qRed(p) < 128) {
                lowestInk = y;
                blueish += qBlue(p) > 200;
            }
        }
    }
    ASSERT_GE(lowestInk, 0) << "the title is drawn";
    // A line centred in the height of 100 would reach past row 50.
    EXPECT_LT(lowestInk, 40) << "no vertical centring";
    EXPECT_GT(blueish, 0);
}
