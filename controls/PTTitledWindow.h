// The welcome window's old name for PTBatchWindow, kept only until that window names PTBatchWindow
// itself; nothing else uses it.
#pragma once

#include "PTBatchWindow.h"

namespace pictavo::controls {

class PTTitledWindow : public PTBatchWindow {
  public:
    using PTBatchWindow::PTBatchWindow;
    // Content starts below the band.
    static constexpr int kTitleBandHeight = kContentTop;
};

} // namespace pictavo::controls
