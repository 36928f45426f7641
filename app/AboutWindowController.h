// The about window: the icon, name, version and what Pictavo is. One controller per process, made on
// first use from any thread; its window is built on first request and reused. It is never restored.
#pragma once

#include <QWidget>

namespace pictavo::app {

class AboutWindowController {
  public:
    static AboutWindowController* sharedAboutController();

    AboutWindowController(const AboutWindowController&) = delete;
    AboutWindowController& operator=(const AboutWindowController&) = delete;

    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

  private:
    AboutWindowController() = default;
    void windowDidLoad();

    QWidget* m_window = nullptr;
};

} // namespace pictavo::app
