// The "Discover Other Apps" window: a page we ship about the maker's other applications. One controller
// per process, made on first use from any thread; its window is built on first request (GUI thread) and
// the same window is shown every time.
#pragma once

#include "app/WindowRestoration.h"

class QTextBrowser;

namespace pictavo::controls {
class PTBatchWindow;
}

namespace pictavo::app {

class PXWelcomeController {
  public:
    static PXWelcomeController* sharedWelcomeController();

    PXWelcomeController(const PXWelcomeController&) = delete;
    PXWelcomeController& operator=(const PXWelcomeController&) = delete;

    controls::PTBatchWindow* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    // Centres the window and brings it to the front.
    void showWindow();
    QTextBrowser* pageView() const { return m_page; }

    // "WelcomeWindow" gives the shared window (built if needed); any other identifier gives none.
    static void restoreWindowWithIdentifier(const QString& identifier,
                                            const WindowRestoration::Completion& completion);

  private:
    PXWelcomeController() = default;
    void windowDidLoad();

    controls::PTBatchWindow* m_window = nullptr;
    QTextBrowser* m_page = nullptr;
};

} // namespace pictavo::app
