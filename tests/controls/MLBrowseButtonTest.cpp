// The browse tab: rounded on the right only, three dots placed from the bounds' bottom edge, outlined.
#include "controls/MLBrowseButton.h"
#include "tests/controls/WidgetPicture.h"

#include <QImage>

#include <gtest/gtest.h>

using controls_test::render;
using pictavo::controls::MLBrowseButton;

TEST(MLBrowseButton, TabShape) {
    const QRectF box = MLBrowseButton::tabPath().boundingRect();
    EXPECT_NEAR(box.left(), -1, 1e-9);
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.right(), 31, 1e-9);
    EXPECT_NEAR(box.bottom(), 32, 1e-9);
    const QPainterPath tab = MLBrowseButton::tabPath();
    EXPECT_FALSE(tab.contains(QPointF(30.8, 0.2))) << "top right corner is rounded";
    EXPECT_FALSE(tab.contains(QPointF(30.8, 31.8))) << "bottom right corner is rounded";
    EXPECT_TRUE(tab.contains(QPointF(-0.8, 0.2))) << "left corners are square";
    EXPECT_TRUE(tab.contains(QPointF(-0.8, 31.8)));
}

TEST(MLBrowseButton, PaintsTabDotsAndOutline) {
    MLBrowseButton button;
    button.setText("Browse");
    button.resize(32, 32);
    const QImage image = render(button);
    const QRgb fill = QColor::fromRgbF(0.885, 0.885, 0.885).rgba();
    const QRgb darkGrey = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3).rgba();
    const QRgb lightGrey = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3).rgba();

    // Dots at x 5, 13, 21, y = 32 - 26 = 6, each 5 x 5.
    for (const int x : {5, 13, 21}) {
        EXPECT_EQ(image.pixel(x + 2, 8), darkGrey) << "dot at " << x;
        EXPECT_EQ(image.pixel(x + 2, 16), fill) << "below the dot at " << x;
    }
    EXPECT_EQ(image.pixel(10, 8), fill) << "between two dots";
    EXPECT_EQ(image.pixel(15, 24), fill);
    // The 1-wide outline runs along the bounds' edges, so half of it covers the edge pixels: they lie
    // between the light grey outline and the fill.
    for (const QPoint p : {QPoint(15, 0), QPoint(30, 16), QPoint(15, 31)}) {
        const int red = qRed(image.pixel(p));
        EXPECT_GT(red, qRed(lightGrey) + 5) << p.x() << "," << p.y();
        EXPECT_LT(red, qRed(fill) - 5) << p.x() << "," << p.y();
    }
}

TEST(MLBrowseButton, DotsHangFromTheBoundsBottom) {
    const auto dots = MLBrowseButton::dotRects(QRectF(0, 0, 32, 40));
    ASSERT_EQ(dots.size(), 3);
    EXPECT_EQ(dots[0], QRectF(5, 14, 5, 5));
    EXPECT_EQ(dots[1], QRectF(13, 14, 5, 5));
    EXPECT_EQ(dots[2], QRectF(21, 14, 5, 5));
}
