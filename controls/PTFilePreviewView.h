// The card behind a file preview: grey 67/255 with corners of radius 10.
#pragma once

#include <QWidget>

namespace pictavo::controls {

class PTFilePreviewView : public QWidget {
    Q_OBJECT

  public:
    explicit PTFilePreviewView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pictavo::controls
