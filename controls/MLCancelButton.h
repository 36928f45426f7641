// The hover button's wider sibling for Cancel and similar titles: a 90 x 30 rounded box in light grey.
#pragma once

#include "controls/MLHoverButton.h"

namespace pictavo::controls {

class MLCancelButton : public MLHoverButton {
    Q_OBJECT

  public:
    explicit MLCancelButton(QWidget* parent = nullptr);
    explicit MLCancelButton(const QString& title, QWidget* parent = nullptr);
};

} // namespace pictavo::controls
