// The bottom bar: dark grey shading from 22/255 at the top edge to 43/255 at the bottom.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTBottomView : public QWidget {
    Q_OBJECT

  public:
    explicit PTBottomView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
