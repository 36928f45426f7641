/*
 * Builds a drawing from the converted text and its images, then either writes it in the requested
 * format or draws chosen pages as pictures. When writing, the format and the destination decide
 * first what is prepared while the drawing loads, and then which writer runs, on a stream or on
 * named files. Errors land directly in the caller's outcome or error string, and the drawing lives
 * only for the one call.
 */
#include "convert/painting/InProcessPainter.h"

#include "render/Drawing.h"
#include "render/PagePictures.h"

namespace pictavo::convert {

namespace {

document::PngExportOptions pngOptions(const OutputOptions& options) {
    document::PngExportOptions png;
    png.dpi = options.dpi;
    png.transparent = options.transparentBackground;
    return png;
}

// The SVG output's images are re-encoded while the view loads; on a stream they only go embedded, and
// without that the export fails before it needs them.
render::Drawing::Prepare preparationFor(const PaintRequest& request) {
    // SVG to files prepares the images whether or not they are embedded. SVG to a stream with
    // embedImages off gives Nothing, as PDF and PNG do for either destination.
    const bool needed =
        request.options.format == OutputFormat::SVG && (!request.stream || request.options.embedImages);
    return needed ? render::Drawing::Prepare::SvgImages : render::Drawing::Prepare::Nothing;
}

bool writePainted(const render::Drawing* drawing, const PaintRequest& request, FileOutcome& outcome) {
    const OutputOptions& options = request.options;
    if (request.stream) {
        switch (options.format) {
        case OutputFormat::SVG:
            return drawing->writeSVG(*request.stream, svgExportOptions(options), outcome.error);
        case OutputFormat::PDF:
            return drawing->writePDF(*request.stream, options.pdfLayout, outcome.error);
        case OutputFormat::PNG:
            return drawing->writePNG(*request.stream, pngOptions(options), outcome.error);
        case OutputFormat::XHTML:
        case OutputFormat::Text:
            break;
        }
        outcome.error = "XHTML cannot be written to a stream: its images go beside it";
        return false;
    }
    const document::ExportTarget target{options.folder, request.baseName};
    document::ExportResult result;
    bool written = false;
    switch (options.format) {
    case OutputFormat::SVG:
        written = drawing->writeSVG(target, svgExportOptions(options), result, outcome.error);
        break;
    case OutputFormat::PDF:
        written = drawing->writePDF(target, options.pdfLayout, result, outcome.error);
        break;
    case OutputFormat::PNG:
        written = drawing->writePNG(target, pngOptions(options), result, outcome.error);
        break;
    case OutputFormat::XHTML:
        written = drawing->writeXHTML(target, result, outcome.error);
        break;
    case OutputFormat::Text:
        outcome.error = "the text is written without painting";
        break;
    }
    // Moved over even when written is false, so whatever the writer recorded before failing still
    // reaches the caller.
    outcome.output = std::move(result.output);
    outcome.otherFiles = std::move(result.otherFiles);
    return written;
}

} // namespace

bool InProcessPainter::paint(const PaintRequest& request, FileOutcome& outcome) const {
    const auto drawing =
        render::Drawing::fromConvertedData(request.xhtml, request.imageURLs, outcome.error, false,
                                           preparationFor(request), request.options.framing);
    if (!drawing)
        return false;
    // Must come before writePainted, since the PDF takes its dates from the drawing.
    drawing->setDocumentDate(request.documentDate);
    outcome.pages = drawing->pageCount();
    const bool written = writePainted(drawing.get(), request, outcome);
    // The comparison runs only after a successful write and does not change the return value. When
    // a condition fails, previewCheck stays as the caller passed it, which leaves the check to the
    // caller.
    if (written && request.options.previewCheck && !request.drawingPath.empty() && drawing->pageAreas())
        outcome.previewCheck =
            checkStoredPreviews(request.drawingPath, outcome.pages, render::pageDrawerOf(*drawing));
    return written;
}

bool InProcessPainter::drawPages(const PagePicturesRequest& request, std::vector<RgbaImage>& pictures,
                                 std::string& error) const {
    // Nothing is prepared because no SVG is written here, and the framing is fixed to whole pages
    // because the request carries no output options.
    const auto drawing = render::Drawing::fromConvertedData(request.xhtml, request.imageURLs, error, false,
                                                            render::Drawing::Prepare::Nothing, Framing::Page);
    if (!drawing)
        return false;
    return render::drawPagePictures(*drawing, request.pages, pictures, error);
}

} // namespace pictavo::convert
