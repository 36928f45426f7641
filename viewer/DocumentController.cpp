#include "viewer/DocumentController.h"

#include "settings/UserDefaults.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"

#include <QFileInfo>

#include <algorithm>

namespace pictavo::viewer {

namespace {
// One name per file, however it was reached (relative path, symbolic link).
QString canonicalPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}
} // namespace

DocumentController::DocumentController(QObject* parent)
    : DocumentController(settings::UserDefaults::standardUserDefaults(), parent) {}

DocumentController::DocumentController(settings::UserDefaults& store, QObject* parent)
    : QObject(parent), m_store(store) {}

DocumentController::~DocumentController() = default;

std::shared_ptr<Document> DocumentController::documentForPath(const QString& path) const {
    const QString wanted = canonicalPath(path);
    for (const auto& document : m_documents)
        if (document->filePath() == wanted)
            return document;
    return nullptr;
}

std::vector<std::shared_ptr<Document>> DocumentController::openDocuments(const QStringList& paths) {
    std::vector<std::shared_ptr<Document>> opened;
    for (const QString& path : paths)
        opened.push_back(openDocument(path));
    return opened;
}

std::shared_ptr<Document> DocumentController::openDocument(const QString& path) {
    emit documentOpened(canonicalPath(path));
    if (auto existing = documentForPath(path)) {
        // Still converting: its loading panel is up already. Shown: bring it to the front.
        if (existing->drawing() || (existing->window() && existing->window()->isVisible()))
            existing->showDocumentWindow();
        return existing;
    }
    auto document = std::make_shared<Document>(m_store);
    m_documents.push_back(document);
    connect(document.get(), &Document::closed, this, &DocumentController::documentClosed,
            Qt::QueuedConnection);
    document->readFromURL(canonicalPath(path));
    document->makeWindowControllers();
    connect(document->window(), &DocumentWindow::openRequested, this,
            [this](const QStringList& more) { openDocuments(more); });
    return document;
}

void DocumentController::documentClosed(Document* document) {
    // Queued, so the document is never destroyed inside one of its own calls. The conversion may still
    // hold it; it goes when both have let go.
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const auto& held) { return held.get() == document; });
    if (it == m_documents.end())
        return;
    m_documents.erase(it);
    if (m_documents.empty())
        emit allDocumentsClosed();
}

} // namespace pictavo::viewer
