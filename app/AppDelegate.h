// The application: registers the start-up defaults, shows the batch converter window at launch (or
// opens the drawings it was given), carries the menu commands of every window, keeps Open Recent, and
// takes drawings handed over by a later start.
#pragma once

#include "controls/ApplicationMenuBar.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string_view>

class QWidget;

namespace pictavo::batch {
class PTBatchConverterWindowController;
}
namespace pictavo::settings {
class PTSettingsWindowController;
class UserDefaults;
} // namespace pictavo::settings
namespace pictavo::viewer {
class DocumentController;
}

namespace pictavo::app {

class SingleInstance;

class AppDelegate : public QObject, public controls::ApplicationMenuHandler {
    Q_OBJECT

  public:
    // Registers the start-up defaults in the store (initialize()), installs itself as the menu handler.
    explicit AppDelegate(settings::UserDefaults& store, QObject* parent = nullptr);
    // Cancels the viewer's conversions and waits for them (kEndSeconds at most) before the documents go.
    ~AppDelegate() override;

    // How long an ending application waits for its conversions: a cancelled worker is killed at once, so
    // only a conversion in this process or a stuck worker takes longer.
    static constexpr double kEndSeconds = 5;

    // Start-up defaults: shouldRunFirst = true. Runs before launch finishes.
    static void initialize(settings::UserDefaults& store);

    // Launch has finished: creates the batch converter window and shows it. Nothing else opens.
    void applicationDidFinishLaunching();
    // Launch with drawings: opens them as viewer documents and shows no batch window.
    // startPage (1-based) is the page they open at, 0 for their first.
    void applicationDidFinishLaunchingWithDrawings(const QStringList& paths, std::size_t startPage = 0);

    // --batch: the drawings go to the launch batch window as if dropped on it.
    void convertInBatchWindow(const QStringList& paths);
    // --output-folder: as if the folder had been chosen in the output settings sheet. False when it is
    // not a folder.
    bool useOutputFolder(const QString& folder);

    // Takes drawings that later starts hand over (see SingleInstance): to view, or for the launch batch
    // window, whose output folder a later start may change.
    void setSingleInstance(SingleInstance* instance);

    // Opens the web pages; by default in the user's browser. Tests replace it.
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // The controllers, for the application and the tests.
    batch::PTBatchConverterWindowController* batchWindowController() const {
        return m_batchWindowController.get();
    }
    batch::PTBatchConverterWindowController* menuBatchWindowController() const { return m_menuBatch.get(); }
    settings::PTSettingsWindowController* preferencesWindowController() const { return m_preferences.get(); }
    viewer::DocumentController& documentController() const { return *m_documents; }
    QWidget* tourWindow();

    // The shared informational windows (built on first use) and how they are shown.
    static QWidget* welcomePanel();
    static QWidget* aboutPanel();
    static QWidget* introPanel();
    void show(QWidget* window);

    // ApplicationMenuHandler.
    void openDrawings(const QStringList& paths) override;
    QStringList recentDrawings() const override;
    void clearRecentDrawings() override;
    void OnOpenBatchConverter() override;
    void OnShowPreferences() override;
    void showWelcome() override;
    void showIntro() override;
    void showTourWindow() override;
    void visitTutorial() override;
    void visitWebsite() override;
    void visitFeedback() override;
    void showAboutWindow() override;
    void quit() override;

  public slots:
    void OnCloseBatchConverter();
    void goTwitter();
    void goFacebook();
    void visitOtherApp1();
    void visitOtherApp2();
    void visitOtherApp3();
    void visitOtherAppStore();

  private:
    std::unique_ptr<batch::PTBatchConverterWindowController> makeBatchWindowController();
    void fillMenuBatchSlot();
    // Opens the page named by the setting; only web addresses are opened. False when there is none.
    bool openPage(std::string_view key);
    void quitWhenNothingIsOpen();

    settings::UserDefaults& m_store;
    std::unique_ptr<viewer::DocumentController> m_documents;
    std::unique_ptr<batch::PTBatchConverterWindowController> m_batchWindowController;
    // The menu batch slot: a second batch window, made on first use and kept.
    std::unique_ptr<batch::PTBatchConverterWindowController> m_menuBatch;
    // The preferences slot.
    std::unique_ptr<settings::PTSettingsWindowController> m_preferences;
    QPointer<QWidget> m_tourWindow;
    UrlOpener m_urlOpener;
};

} // namespace pictavo::app
