// Save as SVG, Save as PDF and Export as PNG of a shown viewer document.
#include "base/FileWriting.h"
#include "core/StoredImages.h"
#include "render/Drawing.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/ExportRun.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QInputDialog>
#include <QtConcurrent/QtConcurrentRun>

#include <sstream>

namespace pictavo::viewer {

namespace {

// A save dialog run as a sheet on the window, offering one file type; calls done with the chosen path.
void runSavePanel(QWidget* window, const QString& title, const QString& suggestedName, const QString& filter,
                  const QString& suffix, std::function<void(const QString&)> done) {
    auto* panel = new QFileDialog(window, title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(filter);
    panel->setDefaultSuffix(suffix);
    panel->selectFile(suggestedName);
    panel->setWindowModality(Qt::WindowModal);
    QObject::connect(panel, &QFileDialog::fileSelected, window,
                     [done = std::move(done)](const QString& path) { done(path); });
    panel->open();
}

QString baseName(const Document& document) {
    return QFileInfo(document.filePath()).completeBaseName();
}

// The chosen file as an export target: its folder, and its name less the extension the export adds.
document::ExportTarget chosenTarget(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    QString name = info.fileName();
    if (name.endsWith("." + extension, Qt::CaseInsensitive))
        name.chop(extension.size() + 1);
    return document::ExportTarget{info.absolutePath().toStdString(), name.toStdString(), true};
}

} // namespace

void Document::saveAsPDF() {
    if (!m_drawing || !m_window)
        return;
    // The PDF is made from the view as it is when the action is chosen, on the thread pool while the
    // dialog is open, and written once the user confirms. The images stay until it is made, whenever the
    // document goes.
    QFuture<std::pair<std::string, std::string>> pdf =
        QtConcurrent::run([shown = m_drawing, images = m_images] {
            std::ostringstream out;
            std::string error;
            // A view of its own: the window's tiles go on meanwhile.
            const auto drawing = shown->withOwnView(error);
            if (!drawing || !drawing->writePDF(out, PdfLayout::Sheet, error))
                return std::pair<std::string, std::string>({}, error.empty() ? "cannot make the PDF" : error);
            return std::pair<std::string, std::string>(std::move(out).str(), {});
        });
    QPointer<DocumentWindow> window = m_window;
    runSavePanel(m_window, tr("Save as PDF"), baseName(*this) + ".pdf", tr("PDF document (*.pdf)"), "pdf",
                 [window, pdf](const QString& path) {
                     if (!window)
                         return;
                     ExportRun::start(window, path, [pdf, file = path.toStdString()](std::string& error) {
                         const auto& [bytes, renderError] = pdf.result();
                         if (!renderError.empty()) {
                             error = renderError;
                             return false;
                         }
                         return writeFileAtomically(file, bytes, true, error);
                     });
                 });
}

void Document::saveAsSVG() {
    if (!m_drawing || !m_window)
        return;
    QPointer<DocumentWindow> window = m_window;
    std::shared_ptr<const render::Drawing> drawing = m_drawing;
    runSavePanel(m_window, tr("Save as SVG"), baseName(*this) + ".svg", tr("SVG document (*.svg)"), "svg",
                 [window, drawing, images = m_images](const QString& path) {
                     if (!window)
                         return;
                     // The SVG document of the whole view, with this drawing's own images beside it. It
                     // paints nothing, so the shown drawing serves.
                     ExportRun::start(
                         window, path,
                         [drawing, images, target = chosenTarget(path, "svg")](std::string& error) {
                             document::ExportResult result;
                             return drawing->writeSVG(target, document::SvgExportOptions{}, result, error);
                         });
                 });
}

void Document::exportPNG() {
    if (!m_drawing || !m_window)
        return;
    bool ok = false;
    const int dpi = QInputDialog::getInt(m_window, tr("Export as PNG"),
                                         tr("Resolution in dots per inch (96 is the drawing's own size):"),
                                         96, 1, 9600, 1, &ok);
    if (!ok)
        return;
    QPointer<DocumentWindow> window = m_window;
    std::shared_ptr<const render::Drawing> drawing = m_drawing;
    const QString suggested = baseName(*this) + ".png";
    runSavePanel(m_window, tr("Export as PNG"), suggested, tr("PNG image (*.png)"), "png",
                 [window, drawing, images = m_images, dpi](const QString& path) {
                     if (!window)
                         return;
                     // A drawing of several pages gives NAME-p1.png, NAME-p2.png … beside each other.
                     ExportRun::start(
                         window, path,
                         [drawing, images, dpi, target = chosenTarget(path, "png")](std::string& error) {
                             document::ExportResult result;
                             document::PngExportOptions options;
                             options.dpi = dpi;
                             const auto own = drawing->withOwnView(error); // the tiles go on meanwhile
                             return own && own->writePNG(target, options, result, error);
                         });
                 });
}

} // namespace pictavo::viewer
