#include "app/AppDelegate.h"

#include "app/AboutWindowController.h"
#include "app/PXIntroController.h"
#include "app/PXWelcomeController.h"
#include "app/SingleInstance.h"
#include "app/TourWindow.h"
#include "batch/window/PTBatchConverterWindowController.h"
#include "controls/PTBatchWindow.h"
#include "settings/OutputFolderSettings.h"
#include "settings/RecentDrawings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "settings/window/BatchConverterWindow.h"
#include "settings/window/PTSettingsWindowController.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/ExportRun.h"
#include "viewer/QtMainThread.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>

namespace pictavo::app {

namespace {
// The batch window is a plain widget with its own drawn title band: the menu bar goes above it, as on
// any other window of the desktop.
void addMenuBar(controls::PTBatchWindow* window) {
    if (!window || !window->layout() || window->layout()->menuBar())
        return;
    auto* bar = new QMenuBar(window);
    // Light text on a band a shade darker than the window: the platform's dark text is hard to read on
    // the grey. Only the bar is styled; its menus keep the desktop's look.
    bar->setStyleSheet(
        QStringLiteral("QMenuBar { background: #363636; color: #eeeeee; border-bottom: 1px solid #2b2b2b; }"
                       "QMenuBar::item { background: transparent; padding: 4px 9px; }"
                       "QMenuBar::item:selected { background: #555555; }"
                       "QMenuBar::item:pressed { background: #2f6fb7; color: white; }"));
    controls::ApplicationMenuBar::build(bar, window, {});
    window->layout()->setMenuBar(bar);
}
} // namespace

AppDelegate::AppDelegate(settings::UserDefaults& store, QObject* parent)
    : QObject(parent), m_store(store), m_documents(std::make_unique<viewer::DocumentController>(store)),
      m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    initialize(m_store);
    controls::ApplicationMenuBar::setHandler(this);
    connect(m_documents.get(), &viewer::DocumentController::documentOpened, this,
            [this](const QString& path) {
                settings::RecentDrawings(m_store).add(QFile::encodeName(path).toStdString());
            });
    connect(m_documents.get(), &viewer::DocumentController::allDocumentsClosed, this,
            &AppDelegate::quitWhenNothingIsOpen, Qt::QueuedConnection);
    // An export outlives its window: the application waits for it, and for its failure to be read.
    viewer::ExportRun::setAllEndedHandler([this] {
        QMetaObject::invokeMethod(this, &AppDelegate::quitWhenNothingIsOpen, Qt::QueuedConnection);
    });
    // The preferences window's own batch slot gets batch windows with the same menus.
    settings::PTSettingsWindowController::setBatchWindowFactory([this] {
        auto controller = makeBatchWindowController();
        return std::unique_ptr<settings::BatchConverterWindow>(
            std::make_unique<settings::BatchConverterWindowAdapter<batch::PTBatchConverterWindowController>>(
                std::move(controller)));
    });
}

AppDelegate::~AppDelegate() {
    // The viewer's conversions hold documents, whose windows go with us: they end first.
    if (!viewer::endConversions(kEndSeconds))
        qWarning("pictavo: a conversion did not end within %g s", kEndSeconds);
    if (controls::ApplicationMenuBar::handler() == this)
        controls::ApplicationMenuBar::setHandler(nullptr);
    viewer::ExportRun::setAllEndedHandler({});
    // The preferences window's batch window was made by us, on our store: it goes with us.
    settings::PTSettingsWindowController::setBatchWindowFactory({});
    settings::PTSettingsWindowController::resetBatchWindowSlot();
    delete m_tourWindow.data();
}

void AppDelegate::initialize(settings::UserDefaults& store) {
    store.registerStartupDefaults();
}

std::unique_ptr<batch::PTBatchConverterWindowController> AppDelegate::makeBatchWindowController() {
    auto controller = std::make_unique<batch::PTBatchConverterWindowController>(m_store);
    addMenuBar(controller->window());
    connect(controller.get(), &batch::PTBatchConverterWindowController::windowClosed, this,
            &AppDelegate::quitWhenNothingIsOpen, Qt::QueuedConnection);
    return controller;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (!m_batchWindowController)
        m_batchWindowController = makeBatchWindowController();
    m_batchWindowController->show();
}

void AppDelegate::applicationDidFinishLaunchingWithDrawings(const QStringList& paths, std::size_t startPage) {
    for (const auto& document : m_documents->openDocuments(paths))
        if (startPage > 0 && document->window())
            document->window()->setStartPage(startPage);
}

void AppDelegate::convertInBatchWindow(const QStringList& paths) {
    applicationDidFinishLaunching();
    if (!paths.isEmpty())
        QTimer::singleShot(0, m_batchWindowController.get(),
                           [this, paths] { m_batchWindowController->didSelectedFiles(paths); });
}

bool AppDelegate::useOutputFolder(const QString& folder) {
    if (!settings::OutputFolderSettings::choose(m_store, QFile::encodeName(folder).toStdString()))
        return false;
    m_store.setInteger(settings::kCopyFilesToFolder, 1);
    return true;
}

void AppDelegate::setSingleInstance(SingleInstance* instance) {
    connect(instance, &SingleInstance::openRequested, this, [this](const QStringList& paths) {
        if (!paths.isEmpty()) {
            openDrawings(paths);
            return;
        }
        // A start without drawings: bring the batch window forward.
        applicationDidFinishLaunching();
        if (QWidget* window = m_batchWindowController->window()) {
            window->raise();
            window->activateWindow();
        }
    });
    connect(instance, &SingleInstance::batchRequested, this,
            [this](const QStringList& paths, const QString& outputFolder) {
                if (!outputFolder.isEmpty()) {
                    if (!useOutputFolder(outputFolder))
                        qWarning("pictavo: %s: no such folder", qPrintable(outputFolder));
                    else if (m_batchWindowController)
                        m_batchWindowController->showStoredSettings();
                }
                convertInBatchWindow(paths);
            });
}

void AppDelegate::openDrawings(const QStringList& paths) {
    m_documents->openDocuments(paths);
}

QStringList AppDelegate::recentDrawings() const {
    QStringList paths;
    for (const std::string& path : settings::RecentDrawings(m_store).paths())
        paths << QFile::decodeName(QByteArray::fromStdString(path));
    return paths;
}

void AppDelegate::clearRecentDrawings() {
    settings::RecentDrawings(m_store).clear();
}

void AppDelegate::fillMenuBatchSlot() {
    if (!m_menuBatch)
        m_menuBatch = makeBatchWindowController();
}

void AppDelegate::OnOpenBatchConverter() {
    fillMenuBatchSlot();
    m_menuBatch->show();
}

void AppDelegate::OnCloseBatchConverter() {
    fillMenuBatchSlot();
    m_menuBatch->window()->close();
}

void AppDelegate::OnShowPreferences() {
    if (m_menuBatch)
        m_menuBatch->window()->hide();
    if (!m_preferences)
        m_preferences = std::make_unique<settings::PTSettingsWindowController>(m_store);
    m_preferences->showWindow();
}

QWidget* AppDelegate::tourWindow() {
    if (!m_tourWindow)
        m_tourWindow = TourWindow::create();
    return m_tourWindow;
}

void AppDelegate::showTourWindow() {
    QWidget* window = tourWindow();
    TourWindow::center(window);
    show(window);
}

QWidget* AppDelegate::welcomePanel() {
    return PXWelcomeController::sharedWelcomeController()->window();
}
QWidget* AppDelegate::aboutPanel() {
    return AboutWindowController::sharedAboutController()->window();
}
QWidget* AppDelegate::introPanel() {
    return PXIntroController::sharedIntroController()->window();
}

void AppDelegate::show(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// The shared controllers centre their windows as they show them.
void AppDelegate::showWelcome() {
    PXWelcomeController::sharedWelcomeController()->showWindow();
}
void AppDelegate::showAboutWindow() {
    AboutWindowController::sharedAboutController()->showWindow();
}
void AppDelegate::showIntro() {
    PXIntroController::sharedIntroController()->showWindow();
}

bool AppDelegate::openPage(std::string_view key) {
    // The addresses come from the defaults file, also when no batch window has registered it yet.
    m_store.registerDefaultsFile();
    const auto address = m_store.stringForKey(key);
    if (!address)
        return false;
    // The settings file is the user's to edit: hand the browser web pages only, never a local file or
    // a program's scheme.
    const QUrl url(QString::fromStdString(*address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http") || url.host().isEmpty()) {
        qWarning("pictavo: not a web page address under %.*s: %s", int(key.size()), key.data(),
                 address->c_str());
        return false;
    }
    m_urlOpener(url);
    return true;
}

void AppDelegate::visitFeedback() {
    openPage(settings::kFeedbackPageURL);
}
void AppDelegate::visitTutorial() {
    openPage(settings::kTutorialPageURL);
}
void AppDelegate::visitWebsite() {
    openPage(settings::kHomePageURL);
}
void AppDelegate::goTwitter() {
    openPage(settings::kTwitterPageURL);
}
void AppDelegate::goFacebook() {
    openPage(settings::kFacebookPageURL);
}
void AppDelegate::visitOtherApp1() {
    openPage(settings::kOtherAppPage1URL);
}
void AppDelegate::visitOtherApp2() {
    openPage(settings::kOtherAppPage2URL);
}
void AppDelegate::visitOtherApp3() {
    openPage(settings::kOtherAppPage3URL);
}
void AppDelegate::visitOtherAppStore() {
    openPage(settings::kOtherAppStorePageURL);
}

void AppDelegate::quit() {
    // Each window may refuse (a batch run asks first); quit only when all went.
    QApplication::closeAllWindows();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return;
    QCoreApplication::quit();
}

void AppDelegate::quitWhenNothingIsOpen() {
    // Documents still converting have no window shown yet; they count as open. So do exports still running.
    if (!m_documents->documents().empty() || viewer::ExportRun::running() > 0)
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isWindow() && !window->inherits("QMenu"))
            return;
    QCoreApplication::quit();
}

} // namespace pictavo::app
