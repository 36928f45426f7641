/*
 * Lays out a window's menus and connects their items to callbacks the window passes in or to one
 * shared handler pointer. build reads that pointer while it creates the items, so setHandler has
 * to come first or the application's commands stay greyed. The callbacks look the pointer up again
 * when an item is chosen, so a handler swapped in later is the one that answers. Open Recent is
 * filled once by build and again whenever it is about to show.
 */
#include "controls/ApplicationMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace pictavo::controls {

namespace {
// Shared by all menu bars and not owned: nothing here deletes it, so the installer has to keep the
// object alive until another pointer or null is set.
ApplicationMenuHandler* g_handler = nullptr;

// An empty run leaves the item greyed and unconnected. The action is also the connection's
// context, so the callback goes away with it.
QAction* addAction(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                   std::function<void()> run) {
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (run)
        QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    else
        action->setEnabled(false);
    return action;
}

// A command of the application: runs on the handler installed when it is chosen.
std::function<void()> app(void (ApplicationMenuHandler::*command)()) {
    // Decided while the menu is built: the empty function makes addAction grey the item, and
    // installing a handler later does not enable it.
    if (!g_handler)
        return {};
    return [command] {
        if (g_handler)
            (g_handler->*command)();
    };
}
} // namespace

void ApplicationMenuBar::setHandler(ApplicationMenuHandler* handler) {
    g_handler = handler;
}

ApplicationMenuHandler* ApplicationMenuBar::handler() {
    return g_handler;
}

// With a handler installed, it decides how to quit; without one the request goes straight to Qt.
void ApplicationMenuBar::quitApplication() {
    if (g_handler)
        g_handler->quit();
    else
        QApplication::quit();
}

ApplicationMenus ApplicationMenuBar::build(QMenuBar* menuBar, QWidget* window,
                                           const WindowMenuActions& actions) {
    ApplicationMenus menus;

    menus.file = menuBar->addMenu(QObject::tr("&File"));
    std::function<void()> open;
    if (g_handler)
        open = [window] {
            const QStringList paths = QFileDialog::getOpenFileNames(
                window, QObject::tr("Open Drawings"), QString(),
                QObject::tr("CorelDRAW drawings and templates (*.cdr *.CDR *.cdt *.CDT);;All files (*)"));
            // Cancelling the dialog gives an empty list. The handler is tested again because
            // events keep running while the dialog is open and may have removed it.
            if (!paths.isEmpty() && g_handler)
                g_handler->openDrawings(paths);
        };
    menus.open = addAction(menus.file, QObject::tr("&Open…"), QKeySequence::Open, open);
    menus.openRecent = menus.file->addMenu(QObject::tr("Open &Recent"));
    menus.openRecent->setEnabled(g_handler != nullptr);
    QObject::connect(menus.openRecent, &QMenu::aboutToShow, menus.openRecent,
                     [menu = menus.openRecent] { fillOpenRecent(menu); });
    fillOpenRecent(menus.openRecent);
    menus.batchConverter =
        addAction(menus.file, QObject::tr("&Batch Converter"), QKeySequence(Qt::CTRL | Qt::Key_B),
                  app(&ApplicationMenuHandler::OnOpenBatchConverter));
    menus.file->addSeparator();
    menus.saveAsSVG = addAction(menus.file, QObject::tr("Save as &SVG…"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), actions.saveAsSVG);
    // Ctrl+P prints, as everywhere on the desktop; the PDF export takes Shift with it.
    menus.saveAsPDF = addAction(menus.file, QObject::tr("Save as &PDF…"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), actions.saveAsPDF);
    menus.exportPNG = addAction(menus.file, QObject::tr("Export as P&NG…"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), actions.exportPNG);
    menus.file->addSeparator();
    menus.print = addAction(menus.file, QObject::tr("P&rint…"), QKeySequence::Print, actions.print);
    menus.file->addSeparator();
    // The callback holds a bare pointer, so the window has to live at least as long as the action.
    menus.close =
        addAction(menus.file, QObject::tr("&Close"), QKeySequence::Close, [window] { window->close(); });
    menus.quit = addAction(menus.file, QObject::tr("&Quit"), QKeySequence::Quit, [] { quitApplication(); });

    menus.edit = menuBar->addMenu(QObject::tr("&Edit"));
    menus.preferences =
        addAction(menus.edit, QObject::tr("&Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
                  app(&ApplicationMenuHandler::OnShowPreferences));

    menus.view = menuBar->addMenu(QObject::tr("&View"));
    menus.zoomIn = addAction(menus.view, QObject::tr("Zoom &In"), QKeySequence::ZoomIn, actions.zoomIn);
    // Ctrl+= as well: on most keyboards "+" needs Shift.
    menus.zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    menus.zoomOut = addAction(menus.view, QObject::tr("Zoom &Out"), QKeySequence::ZoomOut, actions.zoomOut);
    menus.actualSize = addAction(menus.view, QObject::tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
                                 actions.actualSize);
    menus.view->addSeparator();
    // Created without a callback because those addAction takes have no argument, while this one
    // needs the new check state. The item therefore starts greyed, and the block below enables and
    // connects it if the window brought a callback.
    std::function<void()> noRun;
    menus.wholePage = addAction(menus.view, QObject::tr("&Whole Page"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), noRun);
    menus.wholePage->setCheckable(true);
    if (actions.wholePage) {
        menus.wholePage->setEnabled(true);
        // triggered comes from the user choosing the item, not from setChecked, so a window can
        // update the tick without setting off its own callback.
        QObject::connect(menus.wholePage, &QAction::triggered, menus.wholePage,
                         [run = actions.wholePage](bool checked) { run(checked); });
    }

    menus.help = menuBar->addMenu(QObject::tr("&Help"));
    addAction(menus.help, QObject::tr("&Welcome"), {}, app(&ApplicationMenuHandler::showWelcome));
    addAction(menus.help, QObject::tr("&Intro"), {}, app(&ApplicationMenuHandler::showIntro));
    addAction(menus.help, QObject::tr("&Tour of Pictavo"), {}, app(&ApplicationMenuHandler::showTourWindow));
    addAction(menus.help, QObject::tr("Online T&utorial"), QKeySequence::HelpContents,
              app(&ApplicationMenuHandler::visitTutorial));
    menus.help->addSeparator();
    addAction(menus.help, QObject::tr("Pictavo &Website"), {}, app(&ApplicationMenuHandler::visitWebsite));
    addAction(menus.help, QObject::tr("Send &Feedback"), {}, app(&ApplicationMenuHandler::visitFeedback));
    menus.help->addSeparator();
    addAction(menus.help, QObject::tr("&About Pictavo"), {}, app(&ApplicationMenuHandler::showAboutWindow));
    return menus;
}

void ApplicationMenuBar::fillOpenRecent(QMenu* menu) {
    // Deletes the old entries together with their connections, since the menu owns the actions it
    // made.
    menu->clear();
    const QStringList paths = g_handler ? g_handler->recentDrawings() : QStringList();
    int number = 1;
    for (const QString& path : paths) {
        // Numbered for the keyboard, named by file with the folder beside; "&" in a name is shown, not
        // taken as a mnemonic.
        QString name = QFileInfo(path).fileName();
        name.replace('&', "&&");
        QString folder = QFileInfo(path).absolutePath();
        folder.replace('&', "&&");
        // The third entry reads "&3  plan.cdr  (/work)" and the tenth "1&0  plan.cdr  (/work)", so
        // the keys 1 to 9 and then 0 pick them. Name and folder go into one arg call, so a "%3"
        // inside a file name is not taken as a placeholder.
        const QString text = number < 10 ? QStringLiteral("&%1  %2  (%3)").arg(number).arg(name, folder)
                                         : QStringLiteral("1&0  %1  (%2)").arg(name, folder);
        QAction* action = menu->addAction(text);
        action->setToolTip(path);
        action->setData(path);
        // A drawing moved or deleted since stays listed, greyed, until newer ones push it out.
        action->setEnabled(QFileInfo::exists(path));
        QObject::connect(action, &QAction::triggered, action, [path] {
            if (g_handler)
                g_handler->openDrawings({path});
        });
        ++number;
    }
    if (paths.isEmpty())
        menu->addAction(QObject::tr("No Recent Drawings"))->setEnabled(false);
    menu->addSeparator();
    QAction* clear = menu->addAction(QObject::tr("&Clear Menu"));
    clear->setEnabled(!paths.isEmpty());
    // Clears only the handler's list; the entries are rebuilt from it the next time the menu
    // opens.
    QObject::connect(clear, &QAction::triggered, clear, [] {
        if (g_handler)
            g_handler->clearRecentDrawings();
    });
}

} // namespace pictavo::controls
