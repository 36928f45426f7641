// The status strip: flat grey 67/255.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTStatusView : public QWidget {
    Q_OBJECT

  public:
    explicit PTStatusView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
