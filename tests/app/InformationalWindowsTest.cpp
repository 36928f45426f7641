// The welcome, intro and about windows: one controller each, the same window every time, the
// restoration rule.
#include "app/AboutWindowController.h"
#include "app/LocalPages.h"
#include "app/PXIntroController.h"
#include "app/PXWelcomeController.h"
#include "app/WindowRestoration.h"
#include "controls/PTBatchWindow.h"

#include <QTextBrowser>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace pictavo::app;

// Eight threads ask for the three shared controllers at the same moment, then the main thread asks
// again and compares, so a second controller made by a race would show up as a differing address.
TEST(InformationalWindowsTest, SharedAccessorsMakeOneControllerWhicheverThreadAsksFirst) {
    // Asked from many threads at once before anything else: every caller gets the same controller.
    std::vector<std::thread> threads;
    // Sized before any thread starts, and thread i writes only element i, so the threads need no
    // lock. Only addresses are compared, hence const void*.
    std::vector<const void*> welcome(8), intro(8), about(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            welcome[i] = PXWelcomeController::sharedWelcomeController();
            intro[i] = PXIntroController::sharedIntroController();
            about[i] = AboutWindowController::sharedAboutController();
        });
    // The slots may be read only after every join: an earlier read would race with the writes, and
    // destroying a thread that is still joinable ends the process.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(welcome[i], PXWelcomeController::sharedWelcomeController());
        EXPECT_EQ(intro[i], PXIntroController::sharedIntroController());
        EXPECT_EQ(about[i], AboutWindowController::sharedAboutController());
    }
}

TEST(InformationalWindowsTest, EachShowsTheSameWindowEveryTime) {
    PXWelcomeController* welcome = PXWelcomeController::sharedWelcomeController();
    QWidget* window = welcome->window();
    // The cast is unchecked, so it relies on the welcome window really being a PTBatchWindow.
    EXPECT_EQ(static_cast<pictavo::controls::PTBatchWindow*>(window)->title(), "Discover Other Apps");
    welcome->showWindow();
    window->close();
    welcome->showWindow();
    // Closing must only hide the window: the pointer taken before the close is used again here, so
    // a window deleted on close would leave it dangling.
    EXPECT_EQ(welcome->window(), window);
    EXPECT_TRUE(window->isVisible());
    // The controllers outlive this test, so a window left open would still be visible to later
    // tests in the same process.
    window->close();

    QWidget* intro = PXIntroController::sharedIntroController()->window();
    PXIntroController::sharedIntroController()->showWindow();
    intro->close();
    PXIntroController::sharedIntroController()->showWindow();
    EXPECT_EQ(PXIntroController::sharedIntroController()->window(), intro);
    EXPECT_TRUE(intro->isVisible());
    intro->close();

    QWidget* about = AboutWindowController::sharedAboutController()->window();
    AboutWindowController::sharedAboutController()->showWindow();
    about->close();
    AboutWindowController::sharedAboutController()->showWindow();
    EXPECT_EQ(AboutWindowController::sharedAboutController()->window(), about);
    EXPECT_TRUE(about->isVisible());
    about->close();
}

TEST(InformationalWindowsTest, OnlyTheWelcomeWindowIdentifierRestoresAWindow) {
    EXPECT_TRUE(WindowRestoration::restores("WelcomeWindow"));
    // The match is exact: empty, differently cased and trailing-space forms are all refused.
    for (const char* other : {"", "welcomewindow", "IntroWindow", "AboutWindow", "WelcomeWindow "})
        EXPECT_FALSE(WindowRestoration::restores(other)) << other;

    struct Answer {
        // Both members start at values the checks below reject, so a callback that never ran
        // cannot pass for an answer of null with no error. The pointer is only compared, never
        // followed.
        QWidget* window = reinterpret_cast<QWidget*>(1);
        QString error = "unset";
    };
    // The returned callback keeps a reference, so the Answer must outlive it. The checks follow
    // without an event loop, so the callback has to run before restoreWindowWithIdentifier
    // returns.
    auto record = [](Answer& answer) {
        return [&answer](QWidget* window, const QString& error) {
            answer.window = window;
            answer.error = error;
        };
    };
    Answer welcome, intro, unknownWelcome, unknownIntro;
    PXWelcomeController::restoreWindowWithIdentifier("WelcomeWindow", record(welcome));
    // The intro controller answers to the welcome identifier with its own window, and below it
    // refuses "IntroWindow".
    PXIntroController::restoreWindowWithIdentifier("WelcomeWindow", record(intro));
    PXWelcomeController::restoreWindowWithIdentifier("AboutWindow", record(unknownWelcome));
    PXIntroController::restoreWindowWithIdentifier("IntroWindow", record(unknownIntro));

    EXPECT_EQ(welcome.window, PXWelcomeController::sharedWelcomeController()->window());
    EXPECT_EQ(intro.window, PXIntroController::sharedIntroController()->window());
    // An unknown identifier is not an error: it gives a null window and an empty error text.
    for (const Answer* answer : {&welcome, &intro, &unknownWelcome, &unknownIntro})
        EXPECT_TRUE(answer->error.isEmpty());
    EXPECT_EQ(unknownWelcome.window, nullptr);
    EXPECT_EQ(unknownIntro.window, nullptr);
}

TEST(InformationalWindowsTest, TheWelcomePageIsOurShippedPageWithTheAddressesFromTheSettings) {
    ASSERT_FALSE(LocalPages::path("welcome.html").isEmpty()) << "the build tree's copy of the page";
    const QString html = LocalPages::html("welcome.html");
    EXPECT_TRUE(html.contains("Discover Other Apps"));
    // This looks at the whole page, so even an ordinary @ in its text, as in a mail address, would
    // fail here.
    EXPECT_FALSE(html.contains('@')) << "every address placeholder is filled";
    PXWelcomeController* welcome = PXWelcomeController::sharedWelcomeController();
    welcome->window(); // the page is made with the window
    ASSERT_TRUE(welcome->pageView());
    // QTextBrowser writes its own HTML from the parsed document, so a phrase is looked for instead
    // of comparing with the source page.
    const QString shown = welcome->pageView()->toHtml();
    EXPECT_TRUE(shown.contains("Drawing tools"));
}
