/*
 * Shows a shipped HTML page in a PTBatchWindow, with one window kept by the shared controller.
 * window() builds on the first call, setting m_window and m_page together, so pageView() is null
 * until then; showWindow() and a matching restore request both go through it. The page text is
 * loaded while building and not read again.
 */
#include "app/PXWelcomeController.h"

#include "app/LocalPages.h"
#include "controls/PTBatchWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace pictavo::app {

PXWelcomeController* PXWelcomeController::sharedWelcomeController() {
    // Made once, whichever thread asks first; kept until the process ends, as its window is.
    static PXWelcomeController* const shared = new PXWelcomeController;
    return shared;
}

controls::PTBatchWindow* PXWelcomeController::window() {
    if (m_window)
        return m_window;
    m_window = new controls::PTBatchWindow;
    m_window->setObjectName("WelcomeWindow");
    m_window->resize(620, 460);
    m_window->setMinimumSize(420, 300);

    m_page = new QTextBrowser(m_window);
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setOpenExternalLinks(true);
    m_page->document()->setDocumentMargin(18);
    // The page fills everything below the title band, at any size.
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, controls::PTBatchWindow::kContentTop, 0, 0);
    layout->addWidget(m_page);

    const QString html = LocalPages::html(QStringLiteral("welcome.html"));
    // An empty result means the page was not found, could not be opened or holds no text; a short
    // notice is shown then.
    m_page->setHtml(html.isEmpty() ? QObject::tr("<p>The page about our other applications is missing from "
                                                 "this installation.</p>")
                                   : html);
    windowDidLoad();
    return m_window;
}

void PXWelcomeController::windowDidLoad() {
    m_window->center();
    m_window->setTitle(QObject::tr("Discover Other Apps"));
}

void PXWelcomeController::showWindow() {
    controls::PTBatchWindow* w = window();
    // Centred on each show, so a moved window returns to the middle; the title was set at
    // building.
    w->center();
    w->show();
    w->raise();
    w->activateWindow();
}

void PXWelcomeController::restoreWindowWithIdentifier(const QString& identifier,
                                                      const WindowRestoration::Completion& completion) {
    // A match does not show the window; otherwise the completion still runs, with null.
    completion(WindowRestoration::restores(identifier) ? sharedWelcomeController()->window() : nullptr,
               QString());
}

} // namespace pictavo::app
