/*
 * Turns a drawing into SVG or XHTML files in a target folder, or into one SVG document on a
 * stream. The folder exports share one path: images are settled first, then each document is
 * written under a temporary name, and only when all are written are they published under their
 * final names. ExportFiles carries that work, and its keep() is called last, once nothing can fail
 * any more.
 */
#include "DocumentExports.h"

#include "ExportFiles.h"
#include "SvgDocumentWriter.h"

#include <ostream>

namespace pictavo::render {

namespace {

constexpr auto kDurable = ExportFiles::Sync::Durable;

} // namespace

bool DocumentExports::writeSVG(const DocumentPages& pages, ImageExport& images, const ExportTarget& target,
                               const SvgExportOptions& options, ExportResult& result, std::string& error) {
    result = {};
    ExportFiles files(target.folder);
    std::vector<std::string> imageFiles;
    if (options.embedImages)
        images.embed();
    else if (!images.writeBeside(files, imageFiles, error))
        return false;

    // temps and tails run in parallel: entry 0 is the whole document and page i has entry i + 1.
    // Two pages with page files give .svg, -p1.svg and -p2.svg.
    std::vector<std::string> temps(1), tails{".svg"};
    if (!files.writeTemporary(SvgDocumentWriter::document(pages, images), kDurable, temps[0], error))
        return false;
    if (options.pageFiles) {
        for (std::size_t i = 0; i < pages.pageCount(); ++i) {
            temps.emplace_back();
            tails.push_back("-p" + std::to_string(i + 1) + ".svg");
            if (!files.writeTemporary(SvgDocumentWriter::page(pages, i, images), kDurable, temps.back(),
                                      error))
                return false;
        }
    }
    std::vector<std::string> finals;
    if (!files.publishMain(target, temps, tails, finals, error))
        return false;
    files.keep();
    // finals[0] answers to temps[0], so the main document has to stay the first entry.
    result.output = finals[0];
    result.otherFiles.assign(finals.begin() + 1, finals.end());
    result.otherFiles.insert(result.otherFiles.end(), imageFiles.begin(), imageFiles.end());
    return true;
}

bool DocumentExports::writeSVG(std::ostream& out, const DocumentPages& pages, ImageExport& images,
                               const SvgExportOptions& options, std::string& error) {
    if (images.count() > 0 && !options.embedImages) {
        error = "The drawing has images, which cannot travel with SVG on a stream unless they are embedded";
        return false;
    }
    // Reached only when embedding was asked for or there are no images.
    images.embed();
    return writeToStream(out, SvgDocumentWriter::document(pages, images), error);
}

bool DocumentExports::writeXHTML(const std::string& xhtml, const std::vector<std::string>& imageURLs,
                                 const ExportTarget& target, ExportResult& result, std::string& error) {
    result = {};
    ImageExport images;
    if (!images.load(imageURLs, ImageExport::Encoding::AsSaved, error))
        return false;
    ExportFiles files(target.folder);
    std::vector<std::string> imageFiles;
    std::vector<std::string> temps(1), finals;
    // The || runs left to right, so the images are written before rewrite() makes the text that
    // refers to them.
    if (!images.writeBeside(files, imageFiles, error) ||
        !files.writeTemporary(images.rewrite(xhtml), kDurable, temps[0], error) ||
        !files.publishMain(target, temps, {".xhtml"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    result.otherFiles = std::move(imageFiles);
    return true;
}

bool DocumentExports::writeToStream(std::ostream& out, const std::string& bytes, std::string& error) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets a failure that buffering would hide show in the stream's state.
    out.flush();
    if (!out) {
        error = "cannot write to the output stream";
        return false;
    }
    return true;
}

} // namespace pictavo::render
