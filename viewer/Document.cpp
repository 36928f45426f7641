#include "viewer/Document.h"

#include "base/DocumentDate.h"
#include "base/Log.h"
#include "base/PrintableText.h"
#include "controls/SpinningIndicatorView.h"
#include "controls/WhiteIntermProgIndicator.h"
#include "core/StoredImages.h"
#include "fonts/FontFamilies.h"
#include "render/DocumentView.h"
#include "render/Drawing.h"
#include "render/PagePictures.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "settings/WorkerLimitSettings.h"
#include "viewer/DocumentWindow.h"
#include "viewer/LoadingPanel.h"
#include "viewer/PlainAlert.h"
#include "viewer/PreviewImage.h"
#include "viewer/PrintJob.h"
#include "worker/host/WorkerProcess.h"
#include "worker/host/WorkerReader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace pictavo::viewer {

Document::Document(settings::UserDefaults& store)
    : m_store(store), m_images(std::make_shared<StoredImages>()) {}

Document::~Document() {
    m_checkCancel->cancel();
    if (m_busy)
        QApplication::restoreOverrideCursor();
    // The window's tiles read the images: they end before the images can go. Exports still running keep
    // the images until they are done.
    m_printJob.reset();
    m_drawing.reset();
    delete m_window.data();
    m_cdr2svgConvertor.reset();
    m_images.reset();
    delete m_loadingPanel.data();
}

void Document::readFromURL(const QString& path) {
    m_filePath = path;
    m_framing = m_store.boolForKey(settings::kViewerWholePage) ? Framing::Page : Framing::Content;
    // A drawing opened before, unchanged since, opens where it was left, in the framing it had.
    m_file = settings::DrawingFile::at(path.toStdString());
    if (m_file)
        m_startPlace =
            settings::RememberedPlaces(m_store).find(*m_file, std::numeric_limits<std::size_t>::max());
    if (m_startPlace)
        m_framing = m_startPlace->wholePage ? Framing::Page : Framing::Content;
    // The viewer reads every drawing in a worker: what the parser makes of a hostile file stays there.
    static const WorkerReader reader;
    m_cdr2svgConvertor = std::make_shared<CDR2SVG>(path.toStdString(), &reader);
    // The drawing is parsed in a worker process with the limits set now.
    settings::WorkerLimitSettings::registerDefaults(m_store);
    WorkerProcess::setDefaultLimits(settings::WorkerLimitSettings::read(m_store));
    auto operation = std::make_shared<CDRLoadOperation>();
    m_cancel = operation->cancelToken();
    operation->setDocument(shared_from_this());
    operation->setConvertor(m_cdr2svgConvertor);
    convertOperationQueue().addOperation(std::move(operation));
}

void Document::makeWindowControllers() {
    if (m_window)
        return;
    m_window = new DocumentWindow(this);
    if (m_startPlace)
        m_window->setStartPlace(*m_startPlace);
    // The window is made now but shown only once the drawing has converted.
    m_loadingPanel = new LoadingPanel;
    connect(m_loadingPanel, &LoadingPanel::cancelRequested, this, &Document::close);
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
    return m_images->urls();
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
    m_loadingPanel->setDocumentName(displayName());
    m_loadingPanel->centerOnScreen();
    m_loadingPanel->setHidesOnDeactivate(true);
    m_loadingPanel->show();
    m_loadingPanel->raise();
    // Focused, so that Escape reaches its Cancel.
    m_loadingPanel->activateWindow();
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
    if (m_file && m_drawing && m_window)
        settings::RememberedPlaces(m_store).remember(*m_file, m_window->place());
    // A conversion still under way is given up (its worker killed); once the drawing is in, this does
    // nothing.
    if (m_cancel)
        m_cancel->cancel();
    m_checkCancel->cancel();
    hideLoadingPanel();
    if (m_window)
        m_window->hide();
    emit closed(this);
}

void Document::cdrLoadOperationWillStart(CDRLoadOperation&) {}

void Document::takeImages() {
    // Only this document's conversion's images: a batch conversion running meanwhile keeps its own.
    for (const auto& url : m_cdr2svgConvertor->imageURLs())
        m_images->add(url);
}

void Document::cdrLoadOperationDidFinish(CDRLoadOperation& operation) {
    hideLoadingPanel();
    takeImages();
    if (m_closed)
        return;
    showDocumentWindow();
    m_data = operation.convertor()->svgData();
    m_metadata = operation.convertor()->metadata();
    loadIntoView();
}

void Document::cdrLoadOperationDidFailWithError(const ConversionError& error) {
    hideLoadingPanel();
    // A conversion given up may have saved images before it stopped: they go with the document.
    takeImages();
    // Cancelled: whoever did it no longer wants the drawing, and no alert is owed.
    if (!m_closed && !error.isCancelled()) {
        // Modal: the next drawing waits until this alert is dismissed. The description is the worker's.
        const std::unique_ptr<QMessageBox> alert(
            PlainAlert::make(QMessageBox::Critical, tr("“%1” could not be opened.").arg(displayName()),
                             QString::fromStdString(error.description)));
        alert->exec();
    }
    close();
}

void Document::cdrLoadOperationDidReceivePreview(int page, const StoredPreview& preview) {
    if (m_closed || page < 1 || !preview.image.isWhole())
        return;
    if (preview.framing == PreviewFraming::Thumbnail) {
        // The drawing's own thumbnail shows it as file managers do: the panel takes it when it is large
        // enough, and only before page 1's own picture (a worker has no say in replacing that either).
        if (page == 1 && !m_panelShowsThumbnail && !m_previews.contains(1) && m_loadingPanel &&
            LoadingPanel::fills(preview.image.width, preview.image.height)) {
            m_panelShowsThumbnail = true;
            m_loadingPanel->setPreview(previewImage(preview.image));
        }
        return;
    }
    // The first picture of a page counts; a worker has no say in replacing it.
    const bool added = m_previews.try_emplace(page, preview).second;
    // A RIFF drawing's picture of the whole drawing is still the drawing's own: the panel shows it too.
    if (added && page == 1 && m_loadingPanel && !m_panelShowsThumbnail)
        m_loadingPanel->setPreview(previewImage(preview.image));
}

document::DrawingProperties Document::properties() const {
    std::vector<document::PageSize> pages;
    std::size_t images = 0;
    std::vector<std::string> families;
    if (m_drawing) {
        pages = m_drawing->withView(
            [](const document::DocumentPages& view) { return document::DrawingProperties::pageSizes(view); });
        images = m_drawing->imageURLs().size();
        families = fonts::familiesIn(m_drawing->xhtml());
    }
    return document::DrawingProperties::make(QFile::encodeName(m_filePath).toStdString(), m_metadata,
                                             std::move(pages), images, families);
}

const StoredPreview* Document::storedPagePreview(int page) const {
    const auto it = m_previews.find(page);
    if (it == m_previews.end() || it->second.framing != PreviewFraming::Page)
        return nullptr;
    return &it->second;
}

std::vector<std::size_t> Document::incompletePages() const {
    return m_previewCheck.incompletePages();
}

void Document::checkAgainstPreviews() {
    std::map<int, StoredPreview> pagePictures;
    for (const auto& [page, preview] : m_previews)
        if (preview.framing == PreviewFraming::Page)
            pagePictures.emplace(page, preview);
    if (pagePictures.empty()) {
        m_previewChecked = true;
        emit previewCheckFinished();
        return;
    }
    // Our pages in page framing, from a view of their own, so that the window's tiles never wait for
    // it. Unlike an export it does not keep the images: once the document goes its result is moot, and
    // an image gone meanwhile only leaves a page uncompared.
    using Checked = PreviewCheck;
    auto* watcher = new QFutureWatcher<Checked>(this);
    connect(watcher, &QFutureWatcher<Checked>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_closed)
            return;
        m_previewCheck = watcher->result();
        m_previewChecked = true;
        for (std::size_t index = 0; index < m_previewCheck.pages.size(); ++index)
            if (m_previewCheck.pages[index].comparison == PageComparison::Compared)
                logLine("%s: page %zu looks %.0f%% like the drawing's own preview",
                        printableText(m_filePath.toStdString()).c_str(), index + 1,
                        m_previewCheck.pages[index].similarity * 100);
        emit previewCheckFinished();
    });
    watcher->setFuture(QtConcurrent::run([data = m_data, urls = tempURLs(), cancel = m_checkCancel,
                                          pictures = std::move(pagePictures)]() mutable {
        if (cancel->cancelled())
            return Checked();
        std::string error;
        const std::unique_ptr<render::Drawing> pageFramed = render::Drawing::fromConvertedData(
            std::move(data), std::move(urls), error, false, render::Drawing::Prepare::Nothing, Framing::Page);
        if (!pageFramed) {
            logLine("the pages could not be compared with the drawing's own previews: %s",
                    printableText(error).c_str());
            return Checked();
        }
        const auto stored = [&pictures](int page) {
            const auto it = pictures.find(page);
            return it == pictures.end() ? StoredPreview{} : it->second;
        };
        return comparePages(pageFramed->pageCount(), stored, render::pageDrawerOf(*pageFramed, cancel.get()));
    }));
}

void Document::setWholePage(bool wholePage) {
    const Framing wanted = wholePage ? Framing::Page : Framing::Content;
    m_store.setBool(settings::kViewerWholePage, wholePage);
    if (wanted == m_framing || m_closed)
        return;
    m_framing = wanted;
    // Before the conversion has finished there is nothing to show again: the first load takes the new
    // framing.
    if (m_data)
        loadIntoView();
}

void Document::loadIntoView() {
    // librsvg reads every page before the first paint: that happens on the thread pool, and the window
    // shows its empty view (or the drawing in its former framing) meanwhile, as a web view does while it
    // loads. The watcher belongs to the document, so a document closed meanwhile never hears of the
    // result; the application waits for the pool before it goes.
    using Loaded = std::pair<std::shared_ptr<const render::Drawing>, std::string>;
    const std::uint64_t generation = ++m_loadGeneration;
    const Framing framing = m_framing;
    const bool again = m_drawing != nullptr;
    if (!m_busy) {
        m_busy = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    auto* watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher, generation, again] {
        watcher->deleteLater();
        if (generation != m_loadGeneration)
            return; // the framing changed again meanwhile: a newer load is on its way
        if (m_busy) {
            m_busy = false;
            QApplication::restoreOverrideCursor();
        }
        const auto [drawing, error] = watcher->result();
        if (m_closed)
            return;
        if (!drawing) {
            logLine("didFailLoadWithError: %s", printableText(error).c_str()); // may quote the worker's text
            if (again) {
                // The drawing stays as it was shown.
                m_framing = m_drawing->framing();
                emit framingChanged(m_framing);
            } else {
                emit drawingLoaded(false);
            }
            const std::unique_ptr<QMessageBox> alert(
                PlainAlert::make(QMessageBox::Warning, tr("“%1” could not be shown.").arg(displayName()),
                                 QString::fromStdString(error), m_window));
            alert->exec();
            return;
        }
        logLine("didFinishLoadForFrame: %s", m_filePath.toUtf8().constData());
        m_drawing = drawing;
        if (m_window)
            m_window->setDrawing(drawing, again);
        emit framingChanged(drawing->framing());
        emit drawingLoaded(true);
        if (!again)
            checkAgainstPreviews();
    });
    // Every framing is made from the same converted text and images; the images stay this document's,
    // deleted once, when it goes.
    const std::int64_t date = documentDate(m_filePath.toStdString()).value_or(0);
    watcher->setFuture(QtConcurrent::run([data = m_data, urls = tempURLs(), framing, date]() mutable {
        std::string error;
        std::unique_ptr<render::Drawing> drawing = render::Drawing::fromConvertedData(
            std::move(data), std::move(urls), error, false, render::Drawing::Prepare::Nothing, framing);
        if (drawing)
            drawing->setDocumentDate(date);
        return Loaded(std::shared_ptr<const render::Drawing>(std::move(drawing)), std::move(error));
    }));
}

} // namespace pictavo::viewer
