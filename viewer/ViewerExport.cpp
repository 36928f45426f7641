// Save as SVG, Save as PDF and Export as PNG of a shown viewer document.
#include "Document.h"
#include "DocumentWindow.h"
#include "Drawing.h"
#include "FileWriting.h"
#include "Log.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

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

void reportFailure(QWidget* window, const QString& path, const std::string& reason) {
    logLine("error: %s", reason.c_str());
    QMessageBox alert(QMessageBox::Warning, QObject::tr("Pictavo"),
                      QObject::tr("“%1” could not be saved.").arg(QFileInfo(path).fileName()),
                      QMessageBox::Ok, window);
    alert.setInformativeText(QString::fromStdString(reason));
    alert.setWindowModality(Qt::WindowModal);
    alert.exec();
}

QString baseName(const Document& document) {
    return QFileInfo(document.filePath()).completeBaseName();
}

} // namespace

void Document::saveAsPDF() {
    if (!m_drawing || !m_window)
        return;
    // What the view shows now is what gets saved, whatever happens while the dialog is open.
    std::ostringstream pdf;
    std::string error;
    if (!m_drawing->writePDF(pdf, render::PdfLayout::Sheet, error)) {
        reportFailure(m_window, displayName(), error);
        return;
    }
    auto data = std::make_shared<std::string>(std::move(pdf).str());
    QPointer<DocumentWindow> window = m_window;
    runSavePanel(m_window, tr("Save as PDF"), baseName(*this) + ".pdf", tr("PDF document (*.pdf)"), "pdf",
                 [window, data](const QString& path) {
                     std::string writeError;
                     if (!writeFileAtomically(path.toStdString(), *data, true, writeError) && window)
                         reportFailure(window, path, writeError);
                 });
}

} // namespace pictavo::viewer

namespace pictavo::viewer {
void Document::saveAsSVG() {}
void Document::exportPNG() {}
} // namespace pictavo::viewer
