// The small tab that sits at the right end of a folder field: a 32 x 32 square with rounded right
// corners, three dots and a light outline; its title is never shown.
#pragma once

#include "controls/MLHoverButton.h"

#include <QPainterPath>

namespace pictavo::controls {

class MLBrowseButton : public MLHoverButton {
    Q_OBJECT

  public:
    explicit MLBrowseButton(QWidget* parent = nullptr);

    // The tab outline: from (-1, 0) to (31, 32), radius 3 at the two right corners. It starts one unit
    // left of the button so that it tucks under the field it is attached to.
    static QPainterPath tabPath();
    // The three dots' squares for a button of the given bounds.
    static QList<QRectF> dotRects(const QRectF& bounds);

  protected:
    void drawShape(QPainter& painter, const QColor& fill) override;
};

} // namespace pictavo::controls
