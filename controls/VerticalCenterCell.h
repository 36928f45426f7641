// A single-line text field drawn as a white rounded box with a light grey outline, its text centred
// vertically in the box, also while it is being edited.
#pragma once

#include <QLineEdit>
#include <QRectF>

namespace pictavo::controls {

class VerticalCenterCell : public QLineEdit {
    Q_OBJECT

  public:
    explicit VerticalCenterCell(QWidget* parent = nullptr);

    // Where the text goes within baseRect for text textHeight high: when there is room to spare, a
    // text-high strip indented by 5 and moved down by half the spare height (rounded); otherwise
    // baseRect itself. Single precision, as the cell has always measured.
    static QRectF drawingRectForBounds(const QRectF& baseRect, double textHeight);
    // Where a plain frameless line edit of these bounds draws its text (Qt keeps 2 points left and right
    // and 1 above and below): the rectangle the centring starts from.
    static QRectF baseRectForBounds(const QRectF& bounds) { return bounds.adjusted(2, 1, -2, -1); }
    // The white box, which the focus ring also follows.
    static QRectF boxRect(const QRectF& bounds) { return bounds.adjusted(4, 4, -4, -4); }
    // The cell height whose white box is boxHeight high, to line the box up with a neighbour.
    static int heightForBoxHeight(int boxHeight) { return boxHeight + 8; }

    // The text rectangle for the current size and font.
    QRectF textRect() const;

    // Room for a line of text inside the box. QLineEdit's own hints count the text margins, which here
    // grow with the height, so a layout would keep feeding the height back into the hint.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void updateTextMargins();
};

} // namespace pictavo::controls
