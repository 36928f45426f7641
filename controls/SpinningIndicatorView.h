// The control that hosts a spinning indicator cell: it owns the cell it is given and paints it over its
// whole area. The loading panel installs a fresh cell each time it opens.
#pragma once

#include "controls/WhiteIntermProgIndicator.h"

#include <QWidget>

#include <memory>

namespace pictavo::controls {

class SpinningIndicatorView : public QWidget {
    Q_OBJECT

  public:
    explicit SpinningIndicatorView(QWidget* parent = nullptr);
    ~SpinningIndicatorView() override;

    WhiteIntermProgIndicator* cell() const { return m_cell.get(); }
    // Replaces (and destroys) the current cell. The cell's parentControl is left to the caller, so a
    // cell can also be shown without animating this view.
    void setCell(std::unique_ptr<WhiteIntermProgIndicator> cell);

    QSize sizeHint() const override { return {32, 32}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<WhiteIntermProgIndicator> m_cell;
};

} // namespace pictavo::controls
