// The intro window: a dark page that tells a newcomer what Pictavo does. One controller per process,
// made on first use from any thread; its window is built on first request and reused.
#pragma once

#include "app/WindowRestoration.h"

class QTextBrowser;

namespace pictavo::app {

class PXIntroController {
  public:
    static PXIntroController* sharedIntroController();

    PXIntroController(const PXIntroController&) = delete;
    PXIntroController& operator=(const PXIntroController&) = delete;

    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

    // The intro answers to the same identifier as the welcome window, with its own window.
    static void restoreWindowWithIdentifier(const QString& identifier,
                                            const WindowRestoration::Completion& completion);

  private:
    PXIntroController() = default;
    void windowDidLoad();

    QWidget* m_window = nullptr;
};

} // namespace pictavo::app
