// The spinning wheel: phase, clamping, timer, spoke geometry, and what lands on screen.
#include "controls/WhiteIntermProgIndicator.h"
#include "controls/SpinningIndicatorView.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pictavo::controls::SpinningIndicatorView;
using pictavo::controls::WhiteIntermProgIndicator;

namespace {

// Checks the spinning wheel at three levels: the cell's own state (phase, timer, spinning flag),
// the spoke positions and greys given by the static wheel(), and the pixels that reach an image.
// The phase is a fraction of one turn, and animate(), which the timer drives while the cell spins,
// moves it on by a twelfth. Pictures start out black, so that whatever is drawn stands out. Tests
// that start a cell spinning stop it or destroy it before they end.
QImage blackImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

bool allBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // qRgb gives full alpha, so a pixel that had lost its opacity would count as a change
            // too.
            if (image.pixel(x, y) != qRgb(0, 0, 0)) {
                return false;
            }
        }
    }
    return true;
}

// Stands in for the control that hosts the cell: it draws nothing and only counts how often it is
// asked to paint.
class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

TEST(WhiteIntermProgIndicator, StartsStoppedVisibleAtPhaseZero) {
    WhiteIntermProgIndicator cell;
    EXPECT_FALSE(cell.isSpinning());
    EXPECT_TRUE(cell.isDisplayedWhenStopped());
    EXPECT_EQ(cell.doubleValue(), 0.0);
    EXPECT_EQ(cell.animationDelay(), 1.0 / 12.0);
}

TEST(WhiteIntermProgIndicator, PhaseIsClampedToOneTurn) {
    const struct {
        double in;
        double stored;
    } cases[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.4, 0.4}, {std::numeric_limits<double>::infinity(), 1.0}};
    for (const auto& c : cases) {
        WhiteIntermProgIndicator cell;
        // Starting from 0.7, which is none of the stored values in the table, shows up a call that
        // was merely ignored.
        cell.setDoubleValue(0.7);
        cell.setDoubleValue(c.in);
        EXPECT_EQ(cell.doubleValue(), c.stored) << c.in;
    }
    WhiteIntermProgIndicator cell;
    cell.setDoubleValue(0.7);
    cell.setDoubleValue(std::nan(""));
    EXPECT_EQ(cell.doubleValue(), 0.7) << "not-a-number would poison every later step";
}

TEST(WhiteIntermProgIndicator, TwelveStepsMakeOneTurn) {
    // 11/12 wraps on the very first step, and 1.0 is a phase that can be stored but that animate()
    // itself must never produce.
    for (double start : {0.0, 0.25, 0.5, 11.0 / 12.0, 1.0}) {
        WhiteIntermProgIndicator cell;
        cell.setDoubleValue(start);
        const int startStep = WhiteIntermProgIndicator::phaseStep(start);
        for (int i = 1; i <= 12; ++i) {
            cell.animate();
            EXPECT_GE(cell.doubleValue(), 0.0);
            EXPECT_LT(cell.doubleValue(), 1.0);
            // Both sides are taken modulo 12 because steps wrap: from 0.25, which is step 3, ten
            // calls give 13, that is step 1.
            EXPECT_EQ(WhiteIntermProgIndicator::phaseStep(cell.doubleValue()) % 12, (startStep + i) % 12)
                << "start " << start << " step " << i;
        }
        // Twelve additions of a twelfth carry a rounding error of a few units in the last place.
        const double back = cell.doubleValue();
        // Measures the distance around the circle: a phase that started at 0 may come back as
        // 0.9999..., which is close to 0 although the plain difference is almost 1.
        EXPECT_NEAR(std::min(std::abs(back - start), 1.0 - std::abs(back - start)), 0.0, 1e-12) << start;
    }
}

TEST(WhiteIntermProgIndicator, StepRepaintsParentControlAndSurvivesItsDeletion) {
    WhiteIntermProgIndicator cell;
    auto* control = new PaintCounter;
    control->resize(20, 20);
    control->show();
    // Lets the paint caused by show() happen first, so that it is not counted as the effect of
    // animate().
    QCoreApplication::processEvents();
    const int before = control->paints;
    cell.setParentControl(control);
    cell.animate();
    // Widget updates are queued, so the paint arrives only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_GT(control->paints, before);

    delete control;
    EXPECT_EQ(cell.parentControl(), nullptr);
    // Must not touch the deleted control; the timer could make this same call at any moment in a
    // running program.
    cell.animate();
}

TEST(WhiteIntermProgIndicator, TimerRunsOnlyWhileSpinningAndKeepsItsInterval) {
    WhiteIntermProgIndicator cell;
    // Found through the object tree, so this test needs the timer to be a child of the cell.
    auto* timer = cell.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    cell.setSpinning(true);
    EXPECT_TRUE(timer->isActive());
    // A twelfth of a second is 83.33 ms, kept as whole milliseconds.
    EXPECT_EQ(timer->interval(), 83);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell.doubleValue() > 0.0; }, 5000));

    // The new delay is stored at once but takes effect only at the next start, where 0.5 s becomes
    // 500 ms.
    cell.setAnimationDelay(0.5);
    EXPECT_EQ(timer->interval(), 83) << "a running timer keeps its interval";
    cell.setSpinning(true);
    EXPECT_EQ(timer->interval(), 83) << "turning on again changes nothing";

    cell.setSpinning(false);
    EXPECT_FALSE(timer->isActive());
    cell.setSpinning(true);
    EXPECT_EQ(timer->interval(), 500);
    cell.setSpinning(false);

    // Zero, negative and not-a-number delays are refused, and the last good value stays.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        cell.setAnimationDelay(bad);
        EXPECT_EQ(cell.animationDelay(), 0.5) << bad;
    }
}

TEST(WhiteIntermProgIndicator, ObjectValueTurnsSpinningOnlyForTrueBooleans) {
    const struct {
        QVariant value;
        bool spinning;
    } cases[] = {{QVariant(true), true}, {QVariant(1), true}, {QVariant(false), false},
                 {QVariant(0), false},   {QVariant(), false}, {QVariant(QPointF(1, 1)), false}};
    for (const auto& c : cases) {
        WhiteIntermProgIndicator cell;
        // Begins in the opposite state, so that a call that does nothing fails. The integer 1
        // counts as true, while an empty variant and a point turn spinning off.
        cell.setSpinning(!c.spinning);
        cell.setObjectValue(c.value);
        EXPECT_EQ(cell.isSpinning(), c.spinning) << c.value.typeName();
        cell.setSpinning(false);
    }
}

TEST(WhiteIntermProgIndicator, SpokeSizesFollowTheFrame) {
    // The size is the frame's shorter side, and the proportions change between 31 and 32: at 32
    // the spokes run from 7.36 to 12.16 out of the centre, at 31 from 8.37 to 14.88.
    const struct {
        QRectF frame;
        float size;
        float inner;
        float outer;
        QPointF centre;
    } cases[] = {
        {QRectF(0, 0, 64, 64), 64.0f, 0.23f, 0.38f, {32, 32}},
        {QRectF(0, 0, 32, 40), 32.0f, 0.23f, 0.38f, {16, 20}},
        {QRectF(0, 0, 31, 31), 31.0f, 0.27f, 0.48f, {15.5, 15.5}},
        {QRectF(10, 5, 16, 16), 16.0f, 0.27f, 0.48f, {18, 13}},
        // A wide frame: the wheel sits at the left end, centred vertically.
        {QRectF(0, 0, 200, 40), 40.0f, 0.23f, 0.38f, {20, 20}},
    };
    for (const auto& c : cases) {
        const auto wheel = WhiteIntermProgIndicator::wheel(c.frame, false, 0.0, true);
        // The product is formed in float and then widened, as a calculation in double would differ
        // by more than this comparison allows.
        EXPECT_DOUBLE_EQ(wheel.lineWidth, double(0.08f * c.size));
        for (const auto& spoke : wheel.spokes) {
            EXPECT_NEAR(std::hypot(spoke.start.x() - c.centre.x(), spoke.start.y() - c.centre.y()),
                        double(c.inner * c.size), 1e-5);
            EXPECT_NEAR(std::hypot(spoke.end.x() - c.centre.x(), spoke.end.y() - c.centre.y()),
                        double(c.outer * c.size), 1e-5);
        }
    }
}

TEST(WhiteIntermProgIndicator, WhiteSpokeLeadsAndTheOthersFadeBehindIt) {
    const auto wheel = WhiteIntermProgIndicator::wheel(QRectF(0, 0, 100, 100), false, 0.0, true);
    EXPECT_EQ(wheel.spokes[0].grey, 1.0);
    // The spoke right behind the white one is the darkest, the next is about 0.707, and the other
    // nine share 0.8.
    EXPECT_EQ(wheel.spokes[1].grey, 0.5);
    EXPECT_DOUBLE_EQ(wheel.spokes[2].grey, 0.5 * std::sqrt(2.0));
    for (int k = 3; k < 12; ++k) {
        EXPECT_DOUBLE_EQ(wheel.spokes[k].grey, 0.8) << k;
    }
    // Stopped: straight up on screen (y grows downwards), then anticlockwise a twelfth at a time.
    const QPointF c(50, 50);
    for (int k = 0; k < 12; ++k) {
        // The spokes end 0.38 x 100 = 38 from the centre. For k = 3 the angle is -180 degrees,
        // which gives (12, 50), the left side: anticlockwise from the top.
        const double a = (-90.0 - 30.0 * k) * M_PI / 180.0;
        EXPECT_NEAR(wheel.spokes[k].end.x(), c.x() + 38.0 * std::cos(a), 1e-4) << k;
        EXPECT_NEAR(wheel.spokes[k].end.y(), c.y() + 38.0 * std::sin(a), 1e-4) << k;
    }
}

TEST(WhiteIntermProgIndicator, SpinningPhasePointsTheWhiteSpokeClockwise) {
    const QRectF frame(0, 0, 100, 100);
    // With the centre at 50 and a reach of 38, a quarter turn ends at (88, 50). A phase of 0.26 is
    // 3.12 twelfths, which rounds to 3 and gives the same point.
    const struct {
        double phase;
        QPointF whiteEnd;
    } cases[] = {{0.0, {50, 12}},
                 {0.25, {88, 50}},
                 {0.5, {50, 88}},
                 {0.75, {12, 50}},
                 {1.0, {50, 12}},
                 // Rounded to the nearest twelfth.
                 {0.26, {88, 50}}};
    for (const auto& c : cases) {
        const auto wheel = WhiteIntermProgIndicator::wheel(frame, true, c.phase, true);
        EXPECT_NEAR(wheel.spokes[0].end.x(), c.whiteEnd.x(), 1e-9) << c.phase;
        EXPECT_NEAR(wheel.spokes[0].end.y(), c.whiteEnd.y(), 1e-9) << c.phase;
    }
}

TEST(WhiteIntermProgIndicator, UpwardYAxisMirrorsTheWheel) {
    const QRectF frame(0, 0, 48, 48);
    for (bool spinning : {false, true}) {
        const auto down = WhiteIntermProgIndicator::wheel(frame, spinning, 5.0 / 12.0, true);
        const auto up = WhiteIntermProgIndicator::wheel(frame, spinning, 5.0 / 12.0, false);
        for (int k = 0; k < 12; ++k) {
            EXPECT_NEAR(up.spokes[k].end.x(), down.spokes[k].end.x(), 1e-9);
            // 24 is the frame's centre line: heights are mirrored about it, while x stays the
            // same.
            EXPECT_NEAR(up.spokes[k].end.y() - 24.0, 24.0 - down.spokes[k].end.y(), 1e-9);
        }
    }
}

TEST(WhiteIntermProgIndicator, StoppedWheelShowsWhiteSpokeUpOrNothing) {
    for (bool displayed : {true, false}) {
        SpinningIndicatorView view;
        view.resize(64, 64);
        auto cell = std::make_unique<WhiteIntermProgIndicator>();
        cell->setDisplayedWhenStopped(displayed);
        view.setCell(std::move(cell));

        QImage image = blackImage(64, 64);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // black that allBlack() looks for.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (!displayed) {
            EXPECT_TRUE(allBlack(image));
            continue;
        }
        // Spokes run from 14.72 to 24.32 points out of the centre (32, 32).
        EXPECT_EQ(image.pixel(32, 32 - 20), qRgb(255, 255, 255)) << "white spoke straight up";
        // Grey 0.8 of 255 is 204.
        EXPECT_EQ(qGray(image.pixel(32, 32 + 20)), 204) << "the spoke opposite is light grey";
        EXPECT_EQ(image.pixel(32, 32), qRgb(0, 0, 0)) << "the hub stays empty";
    }
}

TEST(WhiteIntermProgIndicator, SpinningCellIsDrawnEvenWhenHiddenWhileStopped) {
    WhiteIntermProgIndicator cell;
    cell.setDisplayedWhenStopped(false);
    cell.setDoubleValue(0.25);
    // No event loop runs before the drawing, so the timer cannot move the phase on from 0.25.
    cell.setSpinning(true);
    QImage image = blackImage(64, 64);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixel is read.
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 64, 64), true);
    }
    cell.setSpinning(false);
    EXPECT_EQ(image.pixel(32 + 20, 32), qRgb(255, 255, 255)) << "a quarter turn points right";
}

TEST(SpinningIndicatorView, ReplacingTheCellDestroysTheOldOne) {
    SpinningIndicatorView view;
    auto first = std::make_unique<WhiteIntermProgIndicator>();
    // A QPointer turns null when its object is destroyed, so it can be asked after the cell has
    // gone; a plain pointer would dangle.
    QPointer<WhiteIntermProgIndicator> watch(first.get());
    first->setParentControl(&view);
    first->setSpinning(true);
    view.setCell(std::move(first));
    view.setCell(std::make_unique<WhiteIntermProgIndicator>());
    EXPECT_TRUE(watch.isNull()) << "its timer must not keep running";
    EXPECT_NE(view.cell(), nullptr);
}
