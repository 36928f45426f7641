// The one menu bar layout of every Pictavo window (File, Edit, View, Help), so the batch windows and the
// viewer windows offer the same commands in the same places. The application's commands go to the
// handler the application installs; the commands of one window (export, zoom) come with the window and
// are greyed where the window has none.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace pictavo::controls {

// What the application answers to. Installed once by the application; a window built while none is
// installed (a test of one window) greys the application's commands.
class ApplicationMenuHandler {
  public:
    virtual ~ApplicationMenuHandler() = default;
    virtual void openDrawings(const QStringList& paths) = 0;
    // Newest first.
    virtual QStringList recentDrawings() const = 0;
    virtual void clearRecentDrawings() = 0;
    virtual void OnOpenBatchConverter() = 0;
    virtual void OnShowPreferences() = 0;
    virtual void showWelcome() = 0;
    virtual void showIntro() = 0;
    virtual void showTourWindow() = 0;
    virtual void visitTutorial() = 0;
    virtual void visitWebsite() = 0;
    virtual void visitFeedback() = 0;
    virtual void showAboutWindow() = 0;
    virtual void quit() = 0;
};

// The commands a window brings; an empty one is shown greyed.
struct WindowMenuActions {
    std::function<void()> saveAsSVG;
    std::function<void()> saveAsPDF;
    std::function<void()> exportPNG;
    std::function<void()> print;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> actualSize;
    // View ▸ Whole Page, a check item: called with its new state.
    std::function<void(bool)> wholePage;
};

// The actions made for one window, for the window to enable, extend or test.
struct ApplicationMenus {
    QMenu* file = nullptr;
    QMenu* openRecent = nullptr;
    QMenu* edit = nullptr;
    QMenu* view = nullptr;
    QMenu* help = nullptr;
    QAction* open = nullptr;
    QAction* batchConverter = nullptr;
    QAction* saveAsSVG = nullptr;
    QAction* saveAsPDF = nullptr;
    QAction* exportPNG = nullptr;
    QAction* print = nullptr;
    QAction* close = nullptr;
    QAction* quit = nullptr;
    QAction* preferences = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
    QAction* actualSize = nullptr;
    QAction* wholePage = nullptr;
};

class ApplicationMenuBar {
  public:
    static void setHandler(ApplicationMenuHandler* handler);
    static ApplicationMenuHandler* handler();
    // What File ▸ Quit does, for windows without the menu bar (the loading panel).
    static void quitApplication();

    // Fills the menu bar of window. Close closes window.
    static ApplicationMenus build(QMenuBar* menuBar, QWidget* window, const WindowMenuActions& actions);
    // The Open Recent entries, rebuilt from the handler each time the menu opens.
    static void fillOpenRecent(QMenu* menu);
};

} // namespace pictavo::controls
