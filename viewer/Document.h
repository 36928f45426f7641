// One opened drawing: converted in the background while a loading panel spins, then shown in its own
// window, or its error presented and the document closed. It deletes the image files its conversion
// saved when it goes away.
#pragma once

#include "CDRLoadOperation.h"
#include "NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class DocumentWindow;
class LoadingPanel;

class Document : public QObject, public CDRLoadListener, public std::enable_shared_from_this<Document> {
    Q_OBJECT
  public:
    Document();
    ~Document() override;

    // Starts the background conversion of the drawing at path and returns at once; true when the
    // converter exists. The window is made (hidden) and the loading panel shown by makeWindowControllers.
    bool readFromURL(const QString& path);
    // Makes the document window, kept hidden until the drawing has converted, and shows the loading panel.
    void makeWindowControllers();

    QString filePath() const { return m_filePath; }
    QString displayName() const;
    DocumentWindow* window() const;
    LoadingPanel* loadingPanel() const;
    // The converted drawing once it is loaded into the view; null before.
    const std::shared_ptr<const render::Drawing>& drawing() const { return m_drawing; }
    std::vector<std::string> tempURLs() const;

    // A viewer document has no file format of its own: writing it always fails with "UnimplementedMethod".
    bool dataOfType(const QString& typeName, QString& error) const;

    void showLoadingPanel();
    void hideLoadingPanel();
    void showDocumentWindow();
    // Closes the windows; the document goes when its last owner lets go.
    void close();

    void cdrLoadOperationWillStart(CDRLoadOperation& operation) override;
    void cdrLoadOperationDidFinish(CDRLoadOperation& operation) override;
    void cdrLoadOperationDidFailWithError(const ConversionError& error) override;

    // Exports of the shown drawing, each asking for the destination in a dialog on the window.
    void saveAsSVG();
    void saveAsPDF();
    void exportPNG();

  signals:
    void closed(pictavo::viewer::Document* document);
    // The drawing is in the view (or could not be loaded into it).
    void drawingLoaded(bool ok);

  private:
    void onFileSaved(const Notification& notification);
    void stopObserving();
    void loadIntoView(std::shared_ptr<const std::string> data);

    QString m_filePath;
    std::shared_ptr<CDR2SVG> m_cdr2svgConvertor;
    mutable std::mutex m_tempURLsMutex;
    std::vector<std::string> m_tempURLs;
    NotificationCenter::Token m_observer = 0;
    QPointer<DocumentWindow> m_window;
    QPointer<LoadingPanel> m_loadingPanel;
    std::shared_ptr<const render::Drawing> m_drawing;
    bool m_closed = false;
};

} // namespace pictavo::viewer
