// The top bar: the bottom bar's greys upside down, 22/255 at the bottom edge to 43/255 at the top.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTTopView : public QWidget {
    Q_OBJECT

  public:
    explicit PTTopView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
