#include "Document.h"

#include "DocumentWindow.h"
#include "Drawing.h"
#include "FileURL.h"
#include "LoadingPanel.h"
#include "Log.h"
#include "SpinningIndicatorView.h"
#include "TMPManager.h"
#include "UserDefaults.h"
#include "WhiteIntermProgIndicator.h"
#include "WorkerLimitSettings.h"
#include "WorkerProcess.h"

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

namespace pictavo::viewer {

Document::Document() = default;

Document::~Document() {
    stopObserving();
    m_drawing.reset();
    m_cdr2svgConvertor.reset();
    for (const auto& url : tempURLs()) {
        logLine("Removing file at URL: %s", url.c_str());
        if (const auto path = pathFromFileURL(url))
            ::unlink(path->c_str());
    }
    delete m_window.data();
    delete m_loadingPanel.data();
}

bool Document::readFromURL(const QString& path) {
    m_filePath = path;
    m_cdr2svgConvertor = std::make_shared<CDR2SVG>(path.toStdString());
    // The drawing is parsed in a worker process with the limits set now.
    auto& settings = settings::UserDefaults::standardUserDefaults();
    settings::WorkerLimitSettings::registerDefaults(settings);
    WorkerProcess::setDefaultLimits(settings::WorkerLimitSettings::read(settings));
    auto operation = std::make_shared<CDRLoadOperation>();
    operation->setDocument(shared_from_this());
    operation->setConvertor(m_cdr2svgConvertor);
    convertOperationQueue().addOperation(std::move(operation));
    return m_cdr2svgConvertor != nullptr;
}

void Document::makeWindowControllers() {
    if (m_window)
        return;
    m_window = new DocumentWindow(this);
    // The window is made now but shown only once the drawing has converted.
    m_loadingPanel = new LoadingPanel;
    showLoadingPanel();
}

DocumentWindow* Document::window() const {
    return m_window;
}

LoadingPanel* Document::loadingPanel() const {
    return m_loadingPanel;
}

QString Document::displayName() const {
    return QFileInfo(m_filePath).fileName();
}

std::vector<std::string> Document::tempURLs() const {
    std::lock_guard lock(m_tempURLsMutex);
    return m_tempURLs;
}

bool Document::dataOfType(const QString&, QString& error) const {
    error = QStringLiteral("UnimplementedMethod: %1 is unimplemented").arg("dataOfType:error:");
    return false;
}

void Document::showLoadingPanel() {
    if (!m_loadingPanel)
        return;
    auto cell = std::make_unique<controls::WhiteIntermProgIndicator>();
    auto* control = m_loadingPanel->loadingControl();
    cell->setParentControl(control);
    control->setCell(std::move(cell));
    m_loadingPanel->loadingDocumentName()->setText(displayName());
    m_loadingPanel->centerOnScreen();
    m_loadingPanel->setHidesOnDeactivate(true);
    m_loadingPanel->show();
    m_loadingPanel->raise();
    control->cell()->setSpinning(true);
}

void Document::hideLoadingPanel() {
    if (!m_loadingPanel)
        return;
    // A closed panel has nothing to animate.
    if (auto* cell = m_loadingPanel->loadingControl()->cell())
        cell->setSpinning(false);
    m_loadingPanel->setHidesOnDeactivate(false);
    m_loadingPanel->close();
}

void Document::showDocumentWindow() {
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Document::close() {
    if (m_closed)
        return;
    m_closed = true;
    hideLoadingPanel();
    if (m_window)
        m_window->hide();
    emit closed(this);
}

void Document::cdrLoadOperationWillStart(CDRLoadOperation& operation) {
    // Only this document's conversion: a batch conversion running meanwhile keeps its images.
    m_observer = NotificationCenter::defaultCenter().addObserver(
        kTMPManagerDidSavedFileNotification, operation.convertor().get(),
        [this](const Notification& notification) { onFileSaved(notification); });
}

void Document::cdrLoadOperationDidFinish(CDRLoadOperation& operation) {
    hideLoadingPanel();
    if (m_closed) {
        stopObserving();
        return;
    }
    showDocumentWindow();
    stopObserving();
    loadIntoView(operation.convertor()->svgData());
}

void Document::cdrLoadOperationDidFailWithError(const ConversionError& error) {
    hideLoadingPanel();
    stopObserving();
    if (!m_closed) {
        // Modal: the next drawing waits until this alert is dismissed.
        QMessageBox alert(QMessageBox::Critical, tr("Pictavo"),
                          tr("“%1” could not be opened.").arg(displayName()), QMessageBox::Ok);
        alert.setInformativeText(QString::fromStdString(error.description));
        alert.exec();
    }
    close();
}

void Document::onFileSaved(const Notification& notification) {
    const auto it = notification.userInfo.find(kTMPManagerFilePathKey);
    if (it == notification.userInfo.end())
        return;
    std::lock_guard lock(m_tempURLsMutex);
    m_tempURLs.push_back(it->second);
}

void Document::stopObserving() {
    if (m_observer) {
        NotificationCenter::defaultCenter().removeObserver(m_observer);
        m_observer = 0;
    }
}

void Document::loadIntoView(std::shared_ptr<const std::string> data) {
    // librsvg reads every page before the first paint: that happens on the thread pool, and the window
    // shows its empty view meanwhile, as a web view does while it loads. The watcher belongs to the
    // document, so a document closed meanwhile never hears of the result; the application waits for the
    // pool before it goes.
    using Loaded = std::pair<std::shared_ptr<const render::Drawing>, std::string>;
    auto* watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const auto [drawing, error] = watcher->result();
        if (m_closed)
            return;
        if (!drawing) {
            logLine("didFailLoadWithError: %s", error.c_str());
            emit drawingLoaded(false);
            QMessageBox::warning(
                m_window, tr("Pictavo"),
                tr("“%1” could not be shown.\n\n%2").arg(displayName(), QString::fromStdString(error)));
            return;
        }
        logLine("didFinishLoadForFrame: %s", m_filePath.toUtf8().constData());
        m_drawing = drawing;
        if (m_window)
            m_window->setDrawing(drawing);
        emit drawingLoaded(true);
    });
    watcher->setFuture(QtConcurrent::run([data = std::move(data), urls = tempURLs()]() mutable {
        std::string error;
        std::shared_ptr<const render::Drawing> drawing =
            render::Drawing::fromConvertedData(std::move(data), std::move(urls), error, false);
        return Loaded(std::move(drawing), std::move(error));
    }));
}

} // namespace pictavo::viewer
