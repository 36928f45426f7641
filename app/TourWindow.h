// The tour: a short window that walks a newcomer through what Pictavo does, in three steps.
#pragma once

class QWidget;

namespace pictavo::app {

class TourWindow {
  public:
    // A new, hidden tour window; the caller keeps it.
    static QWidget* create();
    // Centres the window on the primary screen.
    static void center(QWidget* window);
};

} // namespace pictavo::app
