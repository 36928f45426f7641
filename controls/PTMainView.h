// The main panel of the batch window: flat grey 98/255.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTMainView : public QWidget {
    Q_OBJECT

  public:
    explicit PTMainView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
