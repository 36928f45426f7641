// What the preferences window needs of a batch converter window controller: showing it and its window.
// The application wraps its own controller class with BatchConverterWindowAdapter and hands the settings
// windows a factory, so that they can open batch windows without depending on the batch window code.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace pictavo::settings {

class BatchConverterWindow {
  public:
    virtual ~BatchConverterWindow() = default;
    // Loads the window if needed and brings it to the front.
    virtual void show() = 0;
    // The window, loaded on first use.
    virtual QWidget* window() = 0;

    // Hides the window without closing it.
    void orderOut() {
        if (QWidget* w = window())
            w->hide();
    }
    // Closes the window; a window never shown stays unseen.
    void close() {
        if (QWidget* w = window())
            w->close();
    }
};

using BatchConverterWindowFactory = std::function<std::unique_ptr<BatchConverterWindow>()>;

// Adapts any controller with show() and window() (returning a widget pointer) to BatchConverterWindow.
template <class Controller> class BatchConverterWindowAdapter : public BatchConverterWindow {
  public:
    explicit BatchConverterWindowAdapter(std::unique_ptr<Controller> controller)
        : m_controller(std::move(controller)) {}
    void show() override { m_controller->show(); }
    QWidget* window() override { return m_controller->window(); }
    Controller& controller() { return *m_controller; }

  private:
    std::unique_ptr<Controller> m_controller;
};

// A factory that makes a new Controller with the given arguments each time it is called.
template <class Controller, class... Args>
BatchConverterWindowFactory makeBatchConverterWindowFactory(Args... args) {
    return [args...]() -> std::unique_ptr<BatchConverterWindow> {
        return std::make_unique<BatchConverterWindowAdapter<Controller>>(
            std::make_unique<Controller>(args...));
    };
}

} // namespace pictavo::settings
