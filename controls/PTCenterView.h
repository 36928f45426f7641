// The dark centre panel of the batch window: flat grey 0.12.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTCenterView : public QWidget {
    Q_OBJECT

  public:
    explicit PTCenterView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
