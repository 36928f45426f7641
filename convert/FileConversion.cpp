/*
 * Runs one drawing through the whole conversion and reports it as a FileOutcome. The file and the
 * stream entry points share convertWith, which checks the input, opens the drawing, calls the
 * write step it was given and then gathers the fonts and the preview check. That write step ends
 * in writeOutput, which either writes straight from the parsed pages or hands a request to the
 * painter. One FileOutcome is passed down by reference: the lower steps fill in error, pages and
 * file names, and their bool result decides whether the drawing counts as converted.
 */
#include "convert/FileConversion.h"
#include "convert/OutputErrors.h"

#include "base/CancelToken.h"
#include "base/DocumentDate.h"
#include "base/FileURL.h"
#include "base/Log.h"
#include "convert/OutputNaming.h"
#include "convert/Painter.h"
#include "core/TMPManager.h"
#include "document/ConvertedDrawing.h"
#include "document/DocumentExports.h"
#include "document/ImageExport.h"
#include "fonts/FontFamilies.h"

#include "previews/StoredPreviewCheck.h"

#include <chrono>
#include <functional>

namespace pictavo::convert {

namespace {

// The check of drawing against its stored pictures, its pages drawn by painter.
PreviewCheck checkConverted(const std::string& drawingPath, const document::ConvertedDrawing& drawing,
                            std::size_t pages, const Painter& painter) {
    // The check says through wanted which pages it needs, and only those are asked of the painter.
    // The callback borrows drawing and painter by reference, so it must not be kept beyond this
    // call.
    return checkStoredPreviews(
        drawingPath, pages,
        [&](const std::vector<PagePicture>& wanted, std::vector<RgbaImage>& pictures, std::string& error) {
            const PagePicturesRequest request{drawing.xhtmlData(), drawing.imageURLs(),
                                              TMPManager::sharedManager().directory(), wanted,
                                              loggingEnabled()};
            return painter.drawPages(request, pictures, error);
        });
}

// Converts the drawing and hands it to write, then checks what was written against the drawing's own
// pictures of its pages when options ask for it; the drawing's temporary images go when it does. A parse
// or an export in this process cannot be interrupted: cancel (may be null) is looked at before each.
FileOutcome convertWith(const std::string& drawingPath, const OutputOptions& options,
                        const std::string& folderError, const Painter& painter,
                        const std::function<bool(const document::ConvertedDrawing&, FileOutcome&)>& write,
                        const CancelToken* cancel = nullptr) {
    // A steady clock, so that setting the system time during a conversion cannot distort the
    // duration.
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    logLine("fileURL : %s", fileURLFromPath(drawingPath).c_str());
    logLine("convertFile");

    // The first error wins: an unreadable drawing is reported even when the folder is bad too. The
    // caller has already worked out folderError, which is empty for a stream.
    outcome.error = checkReadable(drawingPath);
    if (outcome.error.empty())
        outcome.error = folderError;
    // Asking also records the answer: a cancelled token sets stopped and the error text together,
    // so the callers below need only skip their step. Without a token it is always false.
    const auto cancelled = [&] {
        outcome.stopped = cancel && cancel->cancelled();
        if (outcome.stopped)
            outcome.error = kStoppedText;
        return outcome.stopped;
    };
    if (outcome.error.empty() && !cancelled()) {
        ConversionError conversionError;
        // The drawing lives to the end of this if, so its temporary images are still there for the
        // preview check after the write.
        if (const auto drawing = document::ConvertedDrawing::open(drawingPath, conversionError)) {
            // Asked again because opening may have taken long. A cancel seen here leaves converted
            // false; one that comes during the write is not looked at in this function.
            if (!cancelled())
                outcome.converted = write(*drawing, outcome);
            if (outcome.converted)
                outcome.fonts = fonts::familiesIn(drawing->xhtml());
            // The text paints nothing, so there is nothing of ours to compare with the stored pictures.
            if (outcome.converted && options.previewCheck && options.format != OutputFormat::Text &&
                !outcome.previewCheck.ran)
                outcome.previewCheck = checkConverted(drawingPath, *drawing, outcome.pages, painter);
        } else {
            outcome.error = conversionError.description;
        }
    }
    // A step may have left a text in error although the write succeeded; a converted outcome
    // carries none.
    if (outcome.converted)
        outcome.error.clear();
    // Set on failed and stopped outcomes as well, and it includes the time of the preview check.
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// The outputs that paint nothing, from the pages alone: the XHTML, and the SVG document once no page
// needs measuring. target is null for a stream.
bool writeUnpainted(const document::ConvertedDrawing& drawing, const document::DocumentPages& pages,
                    const OutputOptions& options, const document::ExportTarget* target, std::ostream* stream,
                    FileOutcome& outcome) {
    // Filled only by the writers to a folder, so for a stream output and otherFiles end up empty.
    // When stream is null, target must be set, as it is dereferenced without a test.
    document::ExportResult result;
    bool written = false;
    if (options.format == OutputFormat::Text) {
        written = stream
                      ? document::DocumentExports::writeText(*stream, drawing.xhtml(), outcome.error)
                      : document::DocumentExports::writeText(drawing.xhtml(), *target, result, outcome.error);
    } else if (options.format == OutputFormat::XHTML) {
        if (stream) {
            outcome.error = "XHTML cannot be written to a stream: its images go beside it";
            return false;
        }
        written = document::DocumentExports::writeXHTML(drawing.xhtml(), drawing.imageURLs(), *target, result,
                                                        outcome.error);
    } else {
        document::ImageExport images;
        // Loaded before anything is written, so an image that fails to load ends the conversion
        // with no SVG begun.
        if (!images.load(drawing.imageURLs(), document::ImageExport::Encoding::PNG, outcome.error))
            return false;
        written = stream ? document::DocumentExports::writeSVG(*stream, pages, images,
                                                               svgExportOptions(options), outcome.error)
                         : document::DocumentExports::writeSVG(
                               pages, images, *target, svgExportOptions(options), result, outcome.error);
    }
    outcome.output = std::move(result.output);
    outcome.otherFiles = std::move(result.otherFiles);
    return written;
}

bool writeOutput(const std::string& drawingPath, const document::ConvertedDrawing& drawing,
                 const OutputOptions& options, const document::ExportTarget* target, std::ostream* stream,
                 const Painter& painter, FileOutcome& outcome) {
    // For example, SVG in page framing starts here, but if one page states no size it falls
    // through to the painter like an SVG cropped to its content. XHTML and text never do, whatever
    // their pages state.
    if (!paintsOutput(options)) {
        document::DocumentPages pages;
        if (!pages.load(drawing.xhtml(), options.framing, outcome.error))
            return false;
        if (options.format == OutputFormat::XHTML || options.format == OutputFormat::Text ||
            !pages.needsMeasuring()) {
            // Set here because no painter runs on this path; the preview check later takes its
            // page count from the outcome.
            outcome.pages = pages.pageCount();
            return writeUnpainted(drawing, pages, options, target, stream, outcome);
        }
        // A page that states no size shows its content box, which only the renderer measures.
    }
    // The values are matched by position, so their order must follow the fields of PaintRequest. A
    // stream passes an empty base name, and a drawing without a known date passes 0.
    PaintRequest request{drawing.xhtmlData(),
                         drawing.imageURLs(),
                         TMPManager::sharedManager().directory(),
                         options,
                         target ? target->baseName : std::string(),
                         stream,
                         loggingEnabled(),
                         FileSink::current(),
                         drawingPath,
                         documentDate(drawingPath).value_or(0)};
    return painter.paint(request, outcome);
}

} // namespace

FileOutcome InProcessConverter::convertFile(const std::string& drawingPath, const OutputOptions& options,
                                            const CancelToken* cancel) const {
    return convertFileInProcess(drawingPath, outputBaseName(drawingPath), options, m_painter, cancel);
}

FileOutcome InProcessConverter::convertToStream(const std::string& drawingPath, const OutputOptions& options,
                                                std::ostream& out) const {
    // Takes no cancel token, so a conversion onto a stream runs to its end.
    return convertToStreamInProcess(drawingPath, options, m_painter, out);
}

FileOutcome convertFileInProcess(const std::string& drawingPath, const std::string& baseName,
                                 const OutputOptions& options, const Painter& painter,
                                 const CancelToken* cancel) {
    // The lambda's own outcome parameter hides the outer variable, which is still being
    // initialised while the lambda runs. The folder is checked before convertWith starts.
    FileOutcome outcome = convertWith(
        drawingPath, options, checkFolder(options.folder), painter,
        [&](const document::ConvertedDrawing& drawing, FileOutcome& outcome) {
            const document::ExportTarget target{options.folder, baseName};
            logLine("Folder : %s", target.folder.c_str());
            logLine("Only file : %s", target.baseName.c_str());
            return writeOutput(drawingPath, drawing, options, &target, nullptr, painter, outcome);
        },
        cancel);
    // A stopped conversion keeps its fixed text. Other errors pass through here too, even an
    // unreadable drawing's, and come back unchanged unless they match the patterns of
    // outputWriteError.
    if (!outcome.converted && !outcome.stopped)
        outcome.error = outputWriteError(outcome.error, askedOutputPath(options, baseName));
    return outcome;
}

FileOutcome convertToStreamInProcess(const std::string& drawingPath, const OutputOptions& options,
                                     const Painter& painter, std::ostream& out) {
    // There is no folder to check and no output path to name, so errors stay as they were
    // reported.
    return convertWith(drawingPath, options, {}, painter,
                       [&](const document::ConvertedDrawing& drawing, FileOutcome& outcome) {
                           return writeOutput(drawingPath, drawing, options, nullptr, &out, painter, outcome);
                       });
}

} // namespace pictavo::convert
