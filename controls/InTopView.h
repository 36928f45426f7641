// The intro window's top band: blue shading from (0.09, 0.55, 0.9) at the right edge to
// (0.05, 0.25, 0.6) at the left.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class InTopView : public QWidget {
    Q_OBJECT

  public:
    explicit InTopView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
