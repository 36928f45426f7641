/*
 * Converts one drawing to SVG, PDF, PNG or XHTML, into a folder or, XHTML apart, onto a stream.
 * The two entry points send the work to a worker process when workers are enabled and otherwise do
 * it here. In this process both routes run through convertWith, which checks the input, opens the
 * drawing, hands it to the route's own write callback and times the run. Failures travel as text
 * in the returned FileOutcome, where an empty error lets the next step go ahead.
 */
#include "FileConversion.h"

#include "Drawing.h"
#include "FileURL.h"
#include "Log.h"
#include "OutputNaming.h"
#include "WorkerExport.h"
#include "WorkerProcess.h"

#include <chrono>
#include <functional>

namespace pictavo::batch {

namespace {

render::SvgExportOptions svgOptions(const OutputOptions& options) {
    render::SvgExportOptions svg;
    svg.embedImages = options.embedImages;
    svg.pageFiles = options.svgPages;
    return svg;
}

render::PngExportOptions pngOptions(const OutputOptions& options) {
    render::PngExportOptions png;
    png.dpi = options.dpi;
    png.transparent = options.transparentBackground;
    return png;
}

// Opens the drawing and hands it to write; the drawing's temporary images go when it does.
FileOutcome convertWith(const std::string& drawingPath, const std::string& folderError,
                        render::Drawing::Prepare prepare, render::Framing framing,
                        const std::function<bool(const render::Drawing&, FileOutcome&)>& write) {
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    logLine("fileURL : %s", fileURLFromPath(drawingPath).c_str());
    logLine("convertFile");

    // The first problem found wins: an unreadable drawing is reported ahead of a bad folder, and
    // either one skips the opening.
    outcome.error = checkReadable(drawingPath);
    if (outcome.error.empty())
        outcome.error = folderError;
    if (outcome.error.empty()) {
        ConversionError conversionError;
        if (const auto drawing = render::Drawing::open(drawingPath, conversionError, prepare, framing)) {
            // Set before writing, so a failed write still reports the page count.
            outcome.pages = drawing->pageCount();
            outcome.converted = write(*drawing, outcome);
        } else {
            outcome.error = conversionError.description;
        }
    }
    // Text that write left in error must not outlive a success, or converted and error would
    // contradict each other.
    if (outcome.converted)
        outcome.error.clear();
    // The drawing has left its scope by now, so its cleanup counts towards the time; the folder
    // check does not, as it ran before the call.
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// The SVG output's images are re-encoded while the view loads.
render::Drawing::Prepare preparationFor(const OutputOptions& options) {
    return options.format == OutputFormat::SVG ? render::Drawing::Prepare::SvgImages
                                               : render::Drawing::Prepare::Nothing;
}

} // namespace

FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options) {
    // A null stream asks the worker route for files in options.folder.
    if (WorkerProcess::enabled())
        return convertInWorker(drawingPath, options, nullptr);
    return convertFileInProcess(drawingPath, outputBaseName(drawingPath), options);
}

// The worker route holds the bytes back until the conversion has succeeded; in this process the
// writers are handed out directly.
FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options, std::ostream& out) {
    if (WorkerProcess::enabled())
        return convertInWorker(drawingPath, options, &out);
    return convertToStreamInProcess(drawingPath, options, out);
}

// baseName is given rather than derived, so the files can be named apart from drawingPath.
// checkFolder runs while the arguments are evaluated, but its message is used only when the
// drawing is readable.
FileOutcome convertFileInProcess(const std::string& drawingPath, const std::string& baseName,
                                 const OutputOptions& options) {
    return convertWith(drawingPath, checkFolder(options.folder), preparationFor(options), options.framing,
                       [&](const render::Drawing& drawing, FileOutcome& outcome) {
                           const render::ExportTarget target{options.folder, baseName};
                           logLine("Folder : %s", target.folder.c_str());
                           logLine("Only file : %s", target.baseName.c_str());
                           render::ExportResult result;
                           bool written = false;
                           switch (options.format) {
                           case OutputFormat::SVG:
                               written = drawing.writeSVG(target, svgOptions(options), result, outcome.error);
                               break;
                           case OutputFormat::PDF:
                               written = drawing.writePDF(target, options.pdfLayout, result, outcome.error);
                               break;
                           case OutputFormat::PNG:
                               written = drawing.writePNG(target, pngOptions(options), result, outcome.error);
                               break;
                           case OutputFormat::XHTML:
                               written = drawing.writeXHTML(target, result, outcome.error);
                               break;
                           }
                           // Taken over whatever the writer returned; success is read from
                           // converted alone.
                           outcome.output = std::move(result.output);
                           outcome.otherFiles = std::move(result.otherFiles);
                           return written;
                       });
}

FileOutcome convertToStreamInProcess(const std::string& drawingPath, const OutputOptions& options,
                                     std::ostream& out) {
    // On a stream the images only go embedded; without that the export fails before it needs them.
    const auto prepare = options.embedImages ? preparationFor(options) : render::Drawing::Prepare::Nothing;
    // The empty folder error passes convertWith's check, as a stream needs no folder.
    return convertWith(drawingPath, {}, prepare, options.framing,
                       [&](const render::Drawing& drawing, FileOutcome& outcome) {
                           switch (options.format) {
                           case OutputFormat::SVG:
                               return drawing.writeSVG(out, svgOptions(options), outcome.error);
                           case OutputFormat::PDF:
                               return drawing.writePDF(out, options.pdfLayout, outcome.error);
                           case OutputFormat::PNG:
                               return drawing.writePNG(out, pngOptions(options), outcome.error);
                           case OutputFormat::XHTML:
                               break;
                           }
                           // XHTML gets here only after the drawing has opened, so a drawing that
                           // cannot be read reports its own error instead of this one.
                           outcome.error = "XHTML cannot be written to a stream: its images go beside it";
                           return false;
                       });
}

} // namespace pictavo::batch
