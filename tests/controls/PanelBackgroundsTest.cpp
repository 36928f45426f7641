// The four panel backgrounds: their colours and gradient directions at known points, painted over their
// whole area wherever they sit, and the gradient axis along an angle.
#include "controls/AngledGradient.h"
#include "controls/InStatusView.h"
#include "controls/InTopView.h"
#include "controls/PTCenterView.h"
#include "controls/PTPrefWindowView.h"
#include "tests/controls/WidgetPicture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace pictavo::controls;
using controls_test::render;

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

// Turns a view class into a function that makes one, returned as a QWidget pointer so that views
// of unrelated classes fit in one table. The widget is deleted through QWidget's virtual
// destructor.
template <typename View> Factory factory() {
    return [] { return std::make_unique<View>(); };
}

struct NamedFactory {
    const char* name;
    Factory make;
};

const NamedFactory kViews[] = {
    {"PTCenterView", factory<PTCenterView>()},
    {"PTPrefWindowView", factory<PTPrefWindowView>()},
    {"InTopView", factory<InTopView>()},
    {"InStatusView", factory<InStatusView>()},
};

// Compares the 8-bit channels one by one, alpha included, so a clear pixel does not pass for an
// opaque one of the same colour.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QColor grey(double level) {
    return QColor::fromRgbF(level, level, level).toRgb();
}

} // namespace

// Each view at 100 x 50; gradients are checked at their two ends, where they are within one step of the
// end colours.
TEST(PanelBackgrounds, ColoursAtKnownPoints) {
    const QColor lightBlue = QColor::fromRgbF(0.09, 0.55, 0.9).toRgb();
    const QColor darkBlue = QColor::fromRgbF(0.05, 0.25, 0.6).toRgb();
    struct Case {
        const char* name;
        Factory make;
        QPoint point;
        QColor expected;
    };
    const Case cases[] = {
        {"PTCenterView", factory<PTCenterView>(), {50, 25}, grey(0.12)},
        {"PTPrefWindowView", factory<PTPrefWindowView>(), {50, 25}, grey(0.885)},
        {"InTopView right", factory<InTopView>(), {99, 25}, lightBlue},
        {"InTopView left", factory<InTopView>(), {0, 25}, darkBlue},
        {"InTopView top left", factory<InTopView>(), {0, 0}, darkBlue},
        {"InStatusView right", factory<InStatusView>(), {99, 25}, lightBlue},
        {"InStatusView left", factory<InStatusView>(), {0, 49}, darkBlue},
    };
    for (const Case& c : cases) {
        const auto view = c.make();
        view->resize(100, 50);
        const QColor actual = render(*view).pixelColor(c.point);
        EXPECT_TRUE(near(actual, c.expected, 1))
            << c.name << ": " << qPrintable(actual.name(QColor::HexArgb)) << " instead of "
            << qPrintable(c.expected.name(QColor::HexArgb));
    }
}

// A view placed away from its parent's origin, then resized, still covers all of its own area.
TEST(PanelBackgrounds, PaintWholeAreaWherePlacedAndAfterResize) {
    for (const NamedFactory& v : kViews) {
        SCOPED_TRACE(v.name);
        QWidget parent;
        parent.resize(140, 90);
        // release() gives up ownership and setParent() hands it to the parent, which deletes the
        // view when it goes out of scope. The view must not be deleted here as well.
        QWidget* view = v.make().release();
        view->setParent(&parent);
        // The small size comes first so that the later resize has something to change: a view that
        // kept painting its first 40 x 20 area would miss the points at x 97 and y 47.
        view->setGeometry(17, 11, 40, 20);
        view->resize(100, 50);
        const QImage image = render(parent);
        // The points lie 2 or 3 pixels inside the middle of each edge. Corners are avoided because
        // PTFilePreviewView leaves its corners clear.
        for (const QPoint local : {QPoint(2, 25), QPoint(50, 2), QPoint(97, 25), QPoint(50, 47)}) {
            EXPECT_EQ(image.pixelColor(local + QPoint(17, 11)).alpha(), 255) << local.x() << "," << local.y();
        }
        // The view covers columns 17 to 116, so 15 and 119 are just outside it and show whether it
        // paints beyond its own area.
        EXPECT_EQ(image.pixelColor(15, 35).alpha(), 0) << "nothing left of the view";
        EXPECT_EQ(image.pixelColor(119, 35).alpha(), 0) << "nothing right of the view";
    }
}

TEST(AngledGradient, AxisCoversTheRectAlongTheAngle) {
    // The centre is (60, 45), and the axis runs through it for each angle. Its half-length is
    // (width * |cos| + height * |sin|) / 2: 50 at 0 degrees and 25 at 90. The rectangle sits away
    // from the origin so that its position counts.
    const QRectF rect(10, 20, 100, 50);
    struct Case {
        double degrees;
        QLineF expected;
    };
    const Case cases[] = {
        {0, QLineF(10, 45, 110, 45)},
        {90, QLineF(60, 20, 60, 70)}, // top edge to bottom edge: y grows downwards
        {-90, QLineF(60, 70, 60, 20)},
        {180, QLineF(110, 45, 10, 45)},
        // The far corners project onto the ends: half-length (100 + 50) / 2 / sqrt 2 along the diagonal.
        {45, QLineF(60 - 37.5, 45 - 37.5, 60 + 37.5, 45 + 37.5)},
    };
    for (const Case& c : cases) {
        const QLineF axis = AngledGradient::axis(rect, c.degrees);
        // The ends are compared in order, since 0 and 180 degrees give the same line with its ends
        // swapped, which reverses the gradient. The tolerance is needed because the cosine of 90
        // degrees is not exactly zero in floating point.
        EXPECT_NEAR(axis.x1(), c.expected.x1(), 1e-9) << c.degrees;
        EXPECT_NEAR(axis.y1(), c.expected.y1(), 1e-9) << c.degrees;
        EXPECT_NEAR(axis.x2(), c.expected.x2(), 1e-9) << c.degrees;
        EXPECT_NEAR(axis.y2(), c.expected.y2(), 1e-9) << c.degrees;
    }
}
