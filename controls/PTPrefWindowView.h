// The preferences window's light background: flat grey 0.885.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTPrefWindowView : public QWidget {
    Q_OBJECT

  public:
    explicit PTPrefWindowView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
