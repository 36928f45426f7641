#include "app/AppDelegate.h"
#include "app/AboutWindowController.h"
#include "app/PXIntroController.h"
#include "app/PXWelcomeController.h"
#include "app/SingleInstance.h"
#include "batch/window/BatchListModel.h"
#include "batch/window/PTBatchConverterWindowController.h"
#include "controls/PTBatchWindow.h"
#include "core/CDRLoadOperation.h"
#include "settings/OutputFolderSettings.h"
#include "settings/RecentDrawings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "settings/window/PTSettingsWindowController.h"
#include "tests/support/TestSupport.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using pictavo::app::AppDelegate;
using pictavo::app::SingleInstance;
using pictavo::controls::PTBatchWindow;
using pictavo::settings::UserDefaults;

namespace {

int visibleBatchWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<PTBatchWindow*>(window))
            ++count;
    return count;
}

bool informationalWindowVisible() {
    auto visible = [](bool loaded, QWidget* window) { return loaded && window->isVisible(); };
    auto* welcome = pictavo::app::PXWelcomeController::sharedWelcomeController();
    auto* intro = pictavo::app::PXIntroController::sharedIntroController();
    auto* about = pictavo::app::AboutWindowController::sharedAboutController();
    return (welcome->isWindowLoaded() && visible(true, welcome->window())) ||
           (intro->isWindowLoaded() && visible(true, intro->window())) ||
           (about->isWindowLoaded() && visible(true, about->window()));
}

QStringList menuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

class AppDelegateTest : public testing::Test {
  protected:
    void SetUp() override {
        // Windows of earlier tests are gone or hidden.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
        m_store.registerDefaultsFile();
    }

    UserDefaults m_store{""};
};

TEST_F(AppDelegateTest, LaunchShowsExactlyOneBatchWindowAndNothingElse) {
    EXPECT_FALSE(m_store.objectForKey(pictavo::settings::kShouldRunFirst).has_value());
    AppDelegate delegate(m_store);
    // Registered before launch finishes.
    EXPECT_TRUE(m_store.boolForKey(pictavo::settings::kShouldRunFirst));
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(visibleBatchWindows(), 1);
    ASSERT_NE(delegate.batchWindowController(), nullptr);
    EXPECT_TRUE(delegate.batchWindowController()->window()->isVisible());
    EXPECT_EQ(delegate.menuBatchWindowController(), nullptr);
    EXPECT_EQ(delegate.preferencesWindowController(), nullptr);
    EXPECT_FALSE(informationalWindowVisible());

    // It carries the application's menus.
    QMenuBar* bar = qobject_cast<QMenuBar*>(delegate.batchWindowController()->window()->layout()->menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(menuTitles(bar), (QStringList{"&File", "&Edit", "&View", "&Help"}));
}

TEST_F(AppDelegateTest, OpenBatchConverterTwiceShowsTheSameSecondWindow) {
    AppDelegate delegate(m_store);
    delegate.applicationDidFinishLaunching();
    delegate.OnOpenBatchConverter();
    auto* second = delegate.menuBatchWindowController();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, delegate.batchWindowController());
    EXPECT_TRUE(second->window()->isVisible());
    EXPECT_EQ(visibleBatchWindows(), 2);

    second->window()->close();
    delegate.OnOpenBatchConverter();
    EXPECT_EQ(delegate.menuBatchWindowController(), second);
    EXPECT_TRUE(second->window()->isVisible());
    EXPECT_EQ(visibleBatchWindows(), 2);
}

TEST_F(AppDelegateTest, CloseBatchConverterFirstCreatesAndClosesWithoutShowing) {
    AppDelegate delegate(m_store);
    delegate.applicationDidFinishLaunching();
    delegate.OnCloseBatchConverter();
    ASSERT_NE(delegate.menuBatchWindowController(), nullptr);
    EXPECT_FALSE(delegate.menuBatchWindowController()->window()->isVisible());
    EXPECT_TRUE(delegate.batchWindowController()->window()->isVisible());
    EXPECT_EQ(visibleBatchWindows(), 1);
}

TEST_F(AppDelegateTest, ShowPreferencesHidesTheMenuBatchWindowAndShowsOnePreferencesWindow) {
    AppDelegate delegate(m_store);
    delegate.applicationDidFinishLaunching();
    // With the menu slot empty nothing is hidden.
    delegate.OnShowPreferences();
    auto* preferences = delegate.preferencesWindowController();
    ASSERT_NE(preferences, nullptr);
    QWidget* window = preferences->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate.menuBatchWindowController(), nullptr);

    delegate.OnOpenBatchConverter();
    window->close();
    delegate.OnShowPreferences();
    EXPECT_FALSE(delegate.menuBatchWindowController()->window()->isVisible());
    EXPECT_TRUE(delegate.batchWindowController()->window()->isVisible());
    EXPECT_EQ(delegate.preferencesWindowController(), preferences);
    EXPECT_EQ(preferences->window(), window);
    EXPECT_TRUE(window->isVisible());
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == window->windowTitle())
            ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(AppDelegateTest, InformationalWindowsAreSharedAndShownOnceEach) {
    AppDelegate delegate(m_store);
    delegate.showWelcome();
    delegate.showWelcome();
    EXPECT_EQ(AppDelegate::welcomePanel(),
              pictavo::app::PXWelcomeController::sharedWelcomeController()->window());
    EXPECT_TRUE(AppDelegate::welcomePanel()->isVisible());
    delegate.showAboutWindow();
    EXPECT_TRUE(AppDelegate::aboutPanel()->isVisible());
    delegate.showIntro();
    EXPECT_TRUE(AppDelegate::introPanel()->isVisible());
    delegate.showTourWindow();
    QWidget* tour = delegate.tourWindow();
    delegate.showTourWindow();
    EXPECT_EQ(delegate.tourWindow(), tour);
    EXPECT_TRUE(tour->isVisible());
}

TEST_F(AppDelegateTest, WebPagesOpenTheirSettingsAddressAndOnlyWebAddresses) {
    AppDelegate delegate(m_store);
    QList<QUrl> opened;
    delegate.setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    m_store.setString(pictavo::settings::kTutorialPageURL, "https://example.org/tutorial");
    delegate.visitTutorial();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl("https://example.org/tutorial"));

    // The settings file is the user's: a local file or another scheme is never handed to the desktop.
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "", "https://"}) {
        m_store.setString(pictavo::settings::kHomePageURL, address);
        delegate.visitWebsite();
    }
    EXPECT_EQ(opened.size(), 1);

    // Every page action has an address in the defaults file.
    UserDefaults fresh("");
    AppDelegate other(fresh);
    int count = 0;
    other.setUrlOpener([&](const QUrl& url) {
        EXPECT_TRUE(url.scheme() == "https") << url.toString().toStdString();
        ++count;
        return true;
    });
    other.visitFeedback();
    other.visitTutorial();
    other.visitWebsite();
    other.goTwitter();
    other.goFacebook();
    other.visitOtherApp1();
    other.visitOtherApp2();
    other.visitOtherApp3();
    other.visitOtherAppStore();
    EXPECT_EQ(count, 9);
}

TEST_F(AppDelegateTest, OpenRecentListsTheStoredDrawingsNewestFirst) {
    AppDelegate delegate(m_store);
    delegate.applicationDidFinishLaunching();
    QMenuBar* bar = qobject_cast<QMenuBar*>(delegate.batchWindowController()->window()->layout()->menuBar());
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions().at(0)->menu();
    QMenu* recent = nullptr;
    for (QAction* action : file->actions())
        if (action->text() == "Open &Recent")
            recent = action->menu();
    ASSERT_NE(recent, nullptr);

    pictavo::settings::RecentDrawings(m_store).add("/a/first.cdr");
    pictavo::settings::RecentDrawings(m_store).add("/b/R&D.cdr");
    emit recent->aboutToShow();
    QStringList paths;
    for (QAction* action : recent->actions())
        if (action->data().isValid())
            paths << action->data().toString();
    EXPECT_EQ(paths, (QStringList{"/b/R&D.cdr", "/a/first.cdr"}));
    EXPECT_TRUE(recent->actions().at(0)->text().contains("R&&D.cdr"));
    // Neither exists: both are greyed rather than offered.
    EXPECT_FALSE(recent->actions().at(0)->isEnabled());

    delegate.clearRecentDrawings();
    emit recent->aboutToShow();
    EXPECT_TRUE(delegate.recentDrawings().isEmpty());
    EXPECT_FALSE(recent->actions().at(0)->isEnabled());
}

// The first instance listens; a later start hands its path over and the first opens it as a drawing.
TEST_F(AppDelegateTest, ALaterStartHandsItsDrawingToTheRunningInstance) {
    const auto drawing = testsupport::corpusFolder() / "Banisaputra+comprof__56475d31f7.cdr";
    if (!std::filesystem::exists(drawing))
        GTEST_SKIP() << "corpus drawing missing: " << drawing;
    testsupport::ScratchFolder scratch;
    const QString socketPath = QString::fromStdString((scratch / "pictavo.socket").string());

    AppDelegate delegate(m_store);
    SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    delegate.setSingleInstance(&first);
    QSignalSpy handed(&first, &SingleInstance::openRequested);

    SingleInstance later(socketPath);
    EXPECT_FALSE(later.listen());
    // Handed over in its canonical form, whichever way it was named.
    const QString path = QFileInfo(QString::fromStdString(drawing.string())).canonicalFilePath();
    auto sent = std::async(std::launch::async, [&] { return later.sendToRunningInstance({path}); });
    ASSERT_TRUE(handed.wait(5000));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(handed.at(0).at(0).toStringList(), QStringList{path});
    const auto document = delegate.documentController().documentForPath(path);
    ASSERT_NE(document, nullptr);
    // The viewer window has the same menus as the batch window, with Go for its pages.
    EXPECT_EQ(menuTitles(document->window()->menuBar()),
              (QStringList{"&File", "&Edit", "&View", "&Go", "&Help"}));
    EXPECT_EQ(delegate.recentDrawings().value(0), QFileInfo(path).canonicalFilePath());
}

// Quitting while a drawing loads: the application goes as at the end of main, and by the time it has gone
// the conversion is cancelled, its worker has ended and the conversion thread has let go of the document,
// so nothing the thread uses can be destroyed under it.
TEST_F(AppDelegateTest, QuittingWhileADrawingLoadsEndsItsConversionFirst) {
    testsupport::ScratchFolder scratch;
    const auto drawing = scratch / "hang.cdr";
    testsupport::writeFile(drawing, std::string(64, 'x')); // the hook hangs its worker before it reads
    struct Hook {
        Hook() { qputenv("PICTAVO_WORKER_TEST_HOOK", "hang:hang.cdr"); }
        ~Hook() { qunsetenv("PICTAVO_WORKER_TEST_HOOK"); }
    } hook;
    std::weak_ptr<pictavo::viewer::Document> document;
    std::vector<int> workers;
    QElapsedTimer ending;
    {
        AppDelegate delegate(m_store);
        delegate.applicationDidFinishLaunchingWithDrawings({QString::fromStdString(drawing.string())});
        document = delegate.documentController().documents().at(0);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !(workers = testsupport::sandboxedWorkers()).empty(); }, 30000));
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 1000) << "a cancelled conversion ends at once";
    EXPECT_EQ(pictavo::convertOperationQueue().operationCount(), 0u);
    EXPECT_TRUE(document.expired());
    for (const int pid : workers)
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }, 5000))
            << "worker " << pid;
}

// A later pictavo --batch hands its drawings and output folder, named relative to its own working folder,
// to the running instance, whose batch window (made now: the instance had none) takes them.
TEST_F(AppDelegateTest, ALaterBatchStartHandsItsDrawingsToTheRunningBatchWindow) {
    testsupport::ScratchFolder scratch;
    const QString socketPath = QString::fromStdString((scratch / "pictavo.socket").string());
    std::filesystem::create_directory(scratch / "Out");
    // An empty file: the drop target looks only at names.
    testsupport::writeFile(scratch / "Logo.cdr", "");
    const QString out = QString::fromStdString((scratch / "Out").string());

    AppDelegate delegate(m_store);
    SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    delegate.setSingleInstance(&first);
    QSignalSpy handed(&first, &SingleInstance::batchRequested);
    QSignalSpy viewed(&first, &SingleInstance::openRequested);

    SingleInstance later(socketPath);
    EXPECT_FALSE(later.listen());
    // The later start works in the scratch folder until it has sent; the guard puts it back if a check
    // below ends the test first.
    struct WorkingFolder {
        const QString earlier = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(earlier); }
    } workingFolder;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(scratch.path().string())));
    auto sent =
        std::async(std::launch::async, [&] { return later.sendBatchToRunningInstance({"Logo.cdr"}, "Out"); });
    ASSERT_TRUE(handed.wait(5000));
    EXPECT_TRUE(sent.get());
    // Back before the drawings convert: a worker started now would keep the scratch folder as its own.
    QDir::setCurrent(workingFolder.earlier);
    // Made absolute by the later start (the working folder may name /tmp through a link: compare the files).
    const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
    ASSERT_EQ(handed.at(0).at(0).toStringList().size(), 1);
    EXPECT_EQ(canonical(handed.at(0).at(0).toStringList().at(0)),
              canonical(QString::fromStdString((scratch / "Logo.cdr").string())));
    EXPECT_EQ(canonical(handed.at(0).at(1).toString()), canonical(out));
    EXPECT_EQ(viewed.count(), 0);

    pictavo::batch::PTBatchConverterWindowController* batch = delegate.batchWindowController();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->window()->isVisible());
    // The folder is the output folder from now on, and the window says so.
    const auto folder = pictavo::settings::OutputFolderSettings::resolve(m_store);
    ASSERT_TRUE(folder);
    EXPECT_EQ(canonical(QString::fromStdString(*folder)), canonical(out));
    EXPECT_EQ(batch->outputfolderTextField()->text(), QString::fromStdString(*folder));
    EXPECT_TRUE(QTest::qWaitFor([&] { return batch->model()->rowCount() == 1; }, 5000));
    EXPECT_EQ(batch->model()->index(0).data().toString(), "Logo.cdr");
    EXPECT_TRUE(delegate.documentController().documents().empty()) << "not opened for viewing";
    batch->queue().waitUntilIdle();
}

TEST(SingleInstance, ReplacesASocketLeftByAnInstanceThatDied) {
    testsupport::ScratchFolder scratch;
    const QString socketPath = QString::fromStdString((scratch / "pictavo.socket").string());
    {
        // A server that goes without removing its socket file.
        SingleInstance dead(socketPath);
        ASSERT_TRUE(dead.listen());
    }
    testsupport::writeFile(scratch / "pictavo.socket", "");
    SingleInstance next(socketPath);
    EXPECT_TRUE(next.listen());
    EXPECT_FALSE(SingleInstance("").listen());
}

TEST(SingleInstance, RejectsMessagesThatAreNotOurs) {
    testsupport::ScratchFolder scratch;
    const QString socketPath = QString::fromStdString((scratch / "pictavo.socket").string());
    SingleInstance server(socketPath);
    ASSERT_TRUE(server.listen());
    QSignalSpy handed(&server, &SingleInstance::openRequested);

    const QByteArray messages[] = {
        QByteArray("GET / HTTP/1.0\r\n\r\n"),
        // Our mark with a length beyond the limit: refused before anything is buffered.
        QByteArray::fromHex("50435456") + QByteArray::fromHex("7fffffff"),
    };
    for (const QByteArray& message : messages) {
        QLocalSocket client;
        client.connectToServer(socketPath);
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(message);
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000));
    }
    EXPECT_EQ(handed.count(), 0);
}

} // namespace
