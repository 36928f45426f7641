// The help button: a 40 x 40 circle with a black question mark at its fixed place, never its title.
#include "controls/MLHelpButton.h"
#include "tests/controls/WidgetPicture.h"

#include <QImage>

#include <gtest/gtest.h>

using controls_test::render;
using pictavo::controls::MLHelpButton;

// Checks the mark twice: first as pure path geometry from the static functions, with no widget
// involved, then as pixels of a button rendered at 40 x 40. The path's coordinates are the
// button's own pixels at that size, so the second test's probe points can be read against the
// numbers the first one pins down. The title is set only to show that it leaves no trace.
TEST(MLHelpButton, HookOutlineHasItsFixedStartAndExtent) {
    const QPainterPath hook = MLHelpButton::questionMarkHook();
    ASSERT_GT(hook.elementCount(), 0);
    EXPECT_NEAR(hook.elementAt(0).x, 15.57, 1e-9);
    EXPECT_NEAR(hook.elementAt(0).y, 12.66, 1e-9);
    const QRectF box = hook.boundingRect();
    EXPECT_NEAR(box.left(), 14.11, 1e-3);
    EXPECT_NEAR(box.top(), 11.08, 1e-3);
    EXPECT_NEAR(box.right(), 24.79, 1e-3);
    EXPECT_NEAR(box.bottom(), 24.43, 1e-3);
    // The stem's foot is the straight segment between x 18.20 and 20.33 at y 24.43.
    EXPECT_TRUE(hook.contains(QPointF(18.3, 24.3)));
    EXPECT_TRUE(hook.contains(QPointF(20.2, 24.3)));
    EXPECT_FALSE(hook.contains(QPointF(18.0, 24.3)));
    EXPECT_FALSE(hook.contains(QPointF(20.5, 24.3)));
    // The stem ends at y 24.43 and the dot starts at 26.42, so pixel row 25 lies wholly in the
    // gap; the picture test probes it at (19, 25).
    EXPECT_EQ(MLHelpButton::questionMarkDot(), QRectF(QPointF(18.15, 26.42), QPointF(20.53, 28.92)));
    EXPECT_EQ(MLHelpButton::questionMark().fillRule(), Qt::OddEvenFill);
}

TEST(MLHelpButton, PaintsCircleAndQuestionMarkButNoTitle) {
    MLHelpButton button;
    button.setText("Help");
    button.resize(40, 40);
    const QImage image = render(button);
    const QRgb grey = QColor::fromRgbF(0.7, 0.7, 0.7).rgba();
    // Points well inside the mark's strokes; the edges are antialiased.
    const auto inked = [&image](int x, int y) {
        // The alpha test is needed because an unpainted pixel is transparent with red 0 and would
        // otherwise pass as ink.
        return qAlpha(image.pixel(x, y)) == 255 && qRed(image.pixel(x, y)) < 40;
    };

    EXPECT_TRUE(inked(19, 27)) << "dot";
    EXPECT_TRUE(inked(19, 23)) << "stem";
    EXPECT_TRUE(inked(19, 12)) << "top of the hook";
    EXPECT_TRUE(inked(23, 15)) << "right side of the hook";
    EXPECT_TRUE(inked(15, 14)) << "left end of the hook";
    EXPECT_EQ(image.pixel(19, 15), grey) << "inside the hook";
    EXPECT_EQ(image.pixel(19, 25), grey) << "between stem and dot";
    EXPECT_EQ(image.pixel(19, 9), grey) << "above the mark";
    EXPECT_EQ(image.pixel(25, 15), grey) << "right of the mark";
    EXPECT_EQ(image.pixel(6, 20), grey) << "circle";
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "outside the circle";

    // Nothing but the mark is dark or white: no title.
    int light = 0;
    int dark = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QColor c = image.pixelColor(x, y);
            light += c.alpha() == 255 && c.red() > 200;
            if (c.alpha() == 255 && c.red() < 100) {
                ++dark;
                // Allows pixels 14 to 25 across and 11 to 29 down, just around the mark's 14.11 to
                // 24.79 and 11.08 to 28.92.
                EXPECT_TRUE(QRectF(13.5, 10.5, 12, 19).contains(QPointF(x, y))) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(light, 0);
    EXPECT_GT(dark, 30);
}
