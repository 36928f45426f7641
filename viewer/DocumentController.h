// Keeps the open viewer documents: opens drawings (bringing an already open one to the front instead of
// converting it again) and lets a document go once it has closed.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace pictavo::settings {
class UserDefaults;
}

namespace pictavo::viewer {

class Document;

class DocumentController : public QObject {
    Q_OBJECT
  public:
    // The documents read and keep the viewer's settings (Whole Page, the worker limits) in store.
    explicit DocumentController(QObject* parent = nullptr);
    explicit DocumentController(settings::UserDefaults& store, QObject* parent = nullptr);
    ~DocumentController() override;

    // Opens each drawing as a document, in order; returns the documents (new or already open).
    std::vector<std::shared_ptr<Document>> openDocuments(const QStringList& paths);
    std::shared_ptr<Document> openDocument(const QString& path);

    const std::vector<std::shared_ptr<Document>>& documents() const { return m_documents; }
    std::shared_ptr<Document> documentForPath(const QString& path) const;

  signals:
    // A drawing was asked for (new or already open), by its canonical path; for Open Recent.
    void documentOpened(const QString& path);
    // The last document has closed.
    void allDocumentsClosed();

  private:
    void documentClosed(Document* document);

    settings::UserDefaults& m_store;
    std::vector<std::shared_ptr<Document>> m_documents;
};

} // namespace pictavo::viewer
