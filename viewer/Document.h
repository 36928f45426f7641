// One opened drawing: converted in the background while a loading panel spins, then shown in its own
// window, or its error presented and the document closed. The image files its conversion saved go when
// it and the last export that reads them have gone.
#pragma once

#include "base/Framing.h"
#include "core/CDRLoadOperation.h"
#include "core/DrawingMetadata.h"
#include "document/DrawingProperties.h"
#include "previews/PreviewCheck.h"
#include "previews/StoredPreviews.h"

#include "settings/RememberedPlaces.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace pictavo {
class StoredImages;
}
namespace pictavo::render {
class Drawing;
}
namespace pictavo::settings {
class UserDefaults;
}

namespace pictavo::viewer {

class DocumentWindow;
class LoadingPanel;
class PrintJob;

class Document : public QObject, public CDRLoadListener, public std::enable_shared_from_this<Document> {
    Q_OBJECT
  public:
    // The document reads the viewer's settings (Whole Page, the worker limits) from store and keeps
    // View ▸ Whole Page there.
    explicit Document(settings::UserDefaults& store);
    ~Document() override;

    // Starts the background conversion of the drawing at path, in a worker, and returns at once. The
    // window is made (hidden) and the loading panel shown by makeWindowControllers.
    void readFromURL(const QString& path);
    // Makes the document window, kept hidden until the drawing has converted, and shows the loading panel.
    void makeWindowControllers();

    QString filePath() const { return m_filePath; }
    // The settings the document was made with; its window keeps its own choices there too.
    settings::UserDefaults& store() const { return m_store; }
    QString displayName() const;
    DocumentWindow* window() const;
    LoadingPanel* loadingPanel() const;
    // The converted drawing once it is loaded into the view; null before.
    const std::shared_ptr<const render::Drawing>& drawing() const { return m_drawing; }
    std::vector<std::string> tempURLs() const;

    // How the drawing is shown: as stored when it was opened, then as View ▸ Whole Page last set it.
    Framing framing() const { return m_framing; }
    // View ▸ Whole Page: stores the choice for the drawings opened next and shows this one again in that
    // framing, from the converted data (no second conversion), on the same page.
    void setWholePage(bool wholePage);

    // The drawing's own page pictures, as its conversion's worker read them, by page number (1 for the
    // first); null for a page that has no page-area picture.
    const StoredPreview* storedPagePreview(int page) const;
    // Once the drawing is in the view, each page that has a page-area picture is drawn in page framing at
    // the picture's size and compared with it, off the GUI thread; previewCheckFinished says when.
    bool previewChecked() const { return m_previewChecked; }
    const PreviewCheck& previewCheck() const { return m_previewCheck; }
    // The numbers (1 for the first) of the pages that look too little like their pictures: parts of them
    // could not be read.
    std::vector<std::size_t> incompletePages() const;

    // What File ▸ Properties shows, from the drawing in the view, what its file says of itself and the
    // file as it is now; its fonts are resolved through fontconfig here. Empty pages before the drawing is in
    // the view.
    document::DrawingProperties properties() const;

    // A viewer document has no file format of its own: writing it always fails with "UnimplementedMethod".
    bool dataOfType(const QString& typeName, QString& error) const;

    void showLoadingPanel();
    void hideLoadingPanel();
    void showDocumentWindow();
    // Closes the windows and cancels the conversion if it is still under way (its worker is killed and the
    // conversion queue goes on with the next drawing); the document goes when its last owner lets go.
    void close();

    void cdrLoadOperationWillStart(CDRLoadOperation& operation) override;
    void cdrLoadOperationDidFinish(CDRLoadOperation& operation) override;
    void cdrLoadOperationDidFailWithError(const ConversionError& error) override;
    void cdrLoadOperationDidReceivePreview(int page, const StoredPreview& preview) override;

    // Exports of the shown drawing, each asking for the destination in a dialog on the window.
    void saveAsSVG();
    void saveAsPDF();
    void exportPNG();
    // File ▸ Print…: the print dialog on the window, then every chosen page on its own sheet, always
    // framed as whole pages whatever the window shows.
    void print();
    // The printer the dialog sets up; kept, so that the next print starts from the same choices.
    QPrinter& printer();
    bool printFitsToPaper() const { return m_printFitToPaper; }
    PrintJob* printJob() const { return m_printJob.get(); }

  signals:
    void closed(pictavo::viewer::Document* document);
    // The drawing is in the view (or could not be loaded into it).
    void drawingLoaded(bool ok);
    // The drawing shown is now in framing (or, after a failed change, still is).
    void framingChanged(pictavo::Framing framing);
    // A print has ended; ok false with an empty error when it was cancelled.
    void printFinished(bool ok, const QString& error);
    // The pages have been compared with the drawing's own pictures (previewCheck).
    void previewCheckFinished();

  private:
    // Keeps the images the conversion saved, whether it succeeded or not, until the document goes.
    void takeImages();
    // Loads the converted data into a drawing in the document's framing, off the GUI thread; a newer load
    // makes the results of older ones moot.
    void loadIntoView();
    void startPrintJob(bool fitToPaper, std::vector<std::size_t> pages);
    void checkAgainstPreviews();

    settings::UserDefaults& m_store;
    QString m_filePath;
    // The file as it was when it was opened, and where it was left the time before.
    std::optional<settings::DrawingFile> m_file;
    std::optional<settings::Place> m_startPlace;
    std::shared_ptr<CDR2SVG> m_cdr2svgConvertor;
    std::shared_ptr<CancelToken> m_cancel; // the conversion's
    // The images this document's conversion saved; exports still running share them.
    std::shared_ptr<StoredImages> m_images;
    QPointer<DocumentWindow> m_window;
    QPointer<LoadingPanel> m_loadingPanel;
    std::shared_ptr<const render::Drawing> m_drawing;
    // The converted document data, once the conversion has finished: every framing is loaded from it.
    std::shared_ptr<const std::string> m_data;
    Framing m_framing = Framing::Content;
    std::uint64_t m_loadGeneration = 0;
    bool m_busy = false;
    std::shared_ptr<QPrinter> m_printer;
    bool m_printFitToPaper = false;
    std::unique_ptr<PrintJob> m_printJob;
    bool m_closed = false;
    std::map<int, StoredPreview> m_previews;
    DrawingMetadata m_metadata; // as the conversion's worker read it from the file
    bool m_panelShowsThumbnail = false; // the loading panel took the drawing's own thumbnail
    PreviewCheck m_previewCheck;
    bool m_previewChecked = false;
    // Given up when the document closes: a check no one will see reads no more of the images, which go
    // with the document.
    std::shared_ptr<CancelToken> m_checkCancel = std::make_shared<CancelToken>();
};

} // namespace pictavo::viewer
