// A round help button: a 40 x 40 grey circle with a black question mark; its title is never shown.
#pragma once

#include "controls/MLHoverButton.h"

#include <QPainterPath>

namespace pictavo::controls {

class MLHelpButton : public MLHoverButton {
    Q_OBJECT

  public:
    explicit MLHelpButton(QWidget* parent = nullptr);

    // The mark in the button's 40 x 40 coordinates: the hook with its stem as one closed outline
    // starting at (15.57, 12.66) and spanning x 14.11 to 24.79, y 11.08 to 24.43, and the dot.
    static QPainterPath questionMarkHook();
    static QRectF questionMarkDot();
    // Both, as filled with the even-odd rule.
    static QPainterPath questionMark();

  protected:
    void drawShape(QPainter& painter, const QColor& fill) override;
};

} // namespace pictavo::controls
