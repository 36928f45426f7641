// The intro window's status band: the same blue shading as its top band, light at the right edge.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class InStatusView : public QWidget {
    Q_OBJECT

  public:
    explicit InStatusView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
