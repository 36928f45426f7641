// File ▸ Print… of a shown viewer document.
#include "core/StoredImages.h"
#include "render/Drawing.h"
#include "viewer/CDRWebViewContainer.h"
#include "viewer/Document.h"
#include "viewer/DocumentWindow.h"
#include "viewer/DrawingPrinter.h"
#include "viewer/PlainAlert.h"
#include "viewer/PrintJob.h"
#include "viewer/PrintScalingOptions.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace pictavo::viewer {

QPrinter& Document::printer() {
    if (!m_printer) {
        // The printer's own resolution: pages are painted for it, not scaled up from the screen's.
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(displayName());
    }
    return *m_printer;
}

void Document::print() {
    if (!m_drawing || !m_window || (m_printJob && m_printJob->isRunning()))
        return;
    QPrinter& target = printer();
    const std::size_t pageCount = m_drawing->pageCount();
    auto* dialog = new QPrintDialog(&target, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Print “%1”").arg(displayName()));
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                       QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintShowPageSize |
                       QAbstractPrintDialog::PrintCollateCopies);
    dialog->setMinMax(1, static_cast<int>(pageCount));
    auto* scaling = new PrintScalingOptions(m_printFitToPaper);
    dialog->setOptionTabs({scaling});
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<DocumentWindow> window = m_window;
    connect(dialog, &QDialog::accepted, this, [this, scaling, window, pageCount] {
        if (!window || m_closed || !m_drawing)
            return;
        m_printFitToPaper = scaling->fitToPaper();
        const std::size_t current = window->container()->currentPage();
        startPrintJob(m_printFitToPaper, DrawingPrinter::pagesToPrint(*m_printer, pageCount, current));
    });
    dialog->open();
}

void Document::startPrintJob(bool fitToPaper, std::vector<std::size_t> pages) {
    // Printed pages are whole pages, painted by a drawing of their own made from the same converted text
    // and images while the job starts: the window's tiles go on meanwhile, whatever the window shows. The
    // job keeps the images until it is over.
    PrintJob::DrawingSource source = [data = m_drawing->xhtmlData(), urls = m_drawing->imageURLs(),
                                      images = m_images](std::string& error) {
        return std::shared_ptr<const render::Drawing>(render::Drawing::fromConvertedData(
            data, urls, error, false, render::Drawing::Prepare::Nothing, Framing::Page));
    };
    // The job before may still be reporting its end (an alert open on the window): it goes once that is over.
    if (m_printJob)
        m_printJob.release()->deleteLater();
    m_printJob = std::make_unique<PrintJob>(std::move(source), m_printer, fitToPaper, std::move(pages),
                                            m_window, displayName());
    connect(m_printJob.get(), &PrintJob::finished, this, [this](bool ok, const QString& error) {
        if (!ok && !error.isEmpty() && m_window) {
            const std::unique_ptr<QMessageBox> alert(PlainAlert::make(
                QMessageBox::Warning, tr("“%1” could not be printed.").arg(displayName()), error, m_window));
            alert->setWindowModality(Qt::WindowModal);
            alert->exec();
        }
        emit printFinished(ok, error);
    });
    m_printJob->start();
}

} // namespace pictavo::viewer
