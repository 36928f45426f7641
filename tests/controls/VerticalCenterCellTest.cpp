// The centred text field: where its text goes, and the white box behind it.
#include "controls/VerticalCenterCell.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

using pictavo::controls::VerticalCenterCell;

TEST(VerticalCenterCell, TextRectIsCentredWhenThereIsRoomToSpare) {
    const struct {
        QRectF base;
        double textHeight;
        QRectF expected;
    } cases[] = {
        // Exactly as high as the text: the base position, no indent.
        {QRectF(2, 1, 96, 17), 17, QRectF(2, 1, 96, 17)},
        // Taller than the base: unchanged as well.
        {QRectF(2, 1, 96, 12), 17, QRectF(2, 1, 96, 12)},
        // 8 to spare: 4 down, 5 in; the width is kept, so the rectangle shifts right.
        {QRectF(2, 1, 96, 25), 17, QRectF(7, 5, 96, 17)},
        // Half of 7 rounds away from zero.
        {QRectF(0, 0, 50, 24), 17, QRectF(5, 4, 50, 17)},
        // Half of 6.5 rounds down.
        {QRectF(0, 0, 50, 20.5), 14, QRectF(5, 3, 50, 14)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerticalCenterCell::drawingRectForBounds(c.base, c.textHeight), c.expected)
            << c.base.height() << " " << c.textHeight;
    }
}

TEST(VerticalCenterCell, SpareHeightIsMeasuredInSinglePrecision) {
    // 17.0000001 - 17 vanishes in single precision: no spare height, no indent.
    const QRectF base(0, 0, 50, 17.0000001);
    EXPECT_EQ(VerticalCenterCell::drawingRectForBounds(base, 17), base);
}

TEST(VerticalCenterCell, EditorTextSitsInTheCentredRect) {
    VerticalCenterCell field;
    const int textHeight = QFontMetrics(field.font()).height();

    // Base rect exactly as high as the text: the line edit's own placement.
    field.resize(120, textHeight + 2);
    field.show();
    EXPECT_EQ(field.textMargins(), QMargins(0, 0, 0, 0));

    field.resize(120, textHeight + 2 + 11);
    EXPECT_EQ(field.textMargins(), QMargins(5, 6, 0, 5));
    EXPECT_EQ(field.textRect(), QRectF(7, 7, 116, textHeight));

    // The hint must not grow with the margins, or a layout would keep growing the field.
    EXPECT_EQ(field.sizeHint().height(), textHeight + 12);
}

TEST(VerticalCenterCell, DrawsAWhiteBoxInsetByFour) {
    VerticalCenterCell field;
    QPalette pal = field.palette();
    pal.setColor(QPalette::Window, Qt::black);
    field.setPalette(pal);
    field.setAutoFillBackground(true);
    field.resize(100, 40);
    const QImage image = field.grab().toImage().convertToFormat(QImage::Format_RGB32);

    EXPECT_EQ(image.pixel(50, 20), qRgb(255, 255, 255)) << "inside the box";
    EXPECT_EQ(image.pixel(2, 20), qRgb(0, 0, 0)) << "outside the box";
    EXPECT_EQ(image.pixel(50, 2), qRgb(0, 0, 0)) << "outside the box";
    const int outline = qGray(image.pixel(50, 4));
    EXPECT_GT(outline, 60) << "light grey outline along the top";
    EXPECT_LT(outline, 240) << "light grey outline along the top";
}
