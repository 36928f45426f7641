/*
 * Writes a converted drawing as SVG, XHTML or plain text, to files or to a stream. For files the
 * bytes first go into temporary files, which ExportFiles then publishes under their final names;
 * keep() is called once everything has been published. The order matters for images: their names
 * must be settled before the text is written, since the text refers to them. Results are filled in
 * last.
 */
#include "document/DocumentExports.h"
#include "document/PageText.h"

#include "document/ExportFiles.h"
#include "document/SvgDocumentWriter.h"

#include <ostream>

namespace pictavo::document {

namespace {

constexpr auto kDurable = ExportFiles::Sync::Durable;

} // namespace

// Takes one of three ways: text alone when images are embedded or absent, images published one by
// one when the target may be replaced, or text and images published as one set under a free name.
// On false, result is empty.
bool DocumentExports::writeSVG(const DocumentPages& pages, ImageExport& images, const ExportTarget& target,
                               const SvgExportOptions& options, ExportResult& result, std::string& error) {
    result = {};
    ExportFiles files(target.folder);
    // Tails are appended to the base name, the document's first. With page files, a drawing of two
    // pages called Logo gives Logo.svg, Logo-p1.svg and Logo-p2.svg.
    std::vector<std::string> tails{".svg"};
    if (options.pageFiles)
        for (std::size_t i = 0; i < pages.pageCount(); ++i)
            tails.push_back("-p" + std::to_string(i + 1) + ".svg");
    // The document, then its pages, referring to the images as chosen last.
    const auto writeTexts = [&](std::vector<std::string>& temps, std::string& textError) {
        // Starts afresh on each call and fills temps in the order of tails, so that each temporary
        // file meets its own name when published.
        temps.assign(1, {});
        if (!files.writeTemporary(SvgDocumentWriter::document(pages, images), kDurable, temps[0], textError))
            return false;
        for (std::size_t i = 0; options.pageFiles && i < pages.pageCount(); ++i) {
            temps.emplace_back();
            if (!files.writeTemporary(SvgDocumentWriter::page(pages, i, images), kDurable, temps.back(),
                                      textError))
                return false;
        }
        return true;
    };

    // The images beside the document are named after it: Logo.svg shows Logo-1.png, Logo_1.svg shows
    // Logo_1-1.png, so that a folder of converted drawings says whose images are whose.
    std::vector<std::string> imageTemps, imageTails, finals, besideFinals;
    if (options.embedImages || images.count() == 0) {
        // Must come before writeTexts, which writes the images in the form chosen last.
        if (options.embedImages)
            images.embed();
        std::vector<std::string> temps;
        if (!writeTexts(temps, error) || !files.publishMain(target, temps, tails, finals, error))
            return false;
    } else if (!images.writeTemporaries(files, imageTemps, imageTails, error)) {
        return false;
    } else if (target.replace) {
        // The name was chosen in a save panel, but images never replace anything: each takes the next
        // number that is free.
        std::vector<std::string> names;
        // Runs on across the images instead of starting at 1 for each. If Logo-1.png is taken, two
        // PNG images become Logo-2.png and Logo-3.png.
        int number = 1;
        for (std::size_t i = 0; i < imageTemps.size(); ++i) {
            // Keeps only the part from the first dot, so a tail such as -1.png gives .png; the
            // number in it is replaced by a free one.
            const std::string extension = imageTails[i].substr(imageTails[i].find('.'));
            for (;; ++number) {
                const std::string name = target.baseName + "-" + std::to_string(number) + extension;
                bool exists = false;
                if (files.publishAt({imageTemps[i]}, {name}, exists, error)) {
                    names.push_back(name);
                    besideFinals.push_back(target.folder + "/" + name);
                    break;
                }
                // A taken name leads to the next number; a failure for another reason ends the
                // export, as further numbers would not help.
                if (!exists)
                    return false;
            }
            ++number;
        }
        // The images are in place under these names by now, and the names may have skipped
        // numbers, so the text can be written only after this.
        images.referTo(names);
        std::vector<std::string> temps;
        if (!writeTexts(temps, error) || !files.publishMain(target, temps, tails, finals, error))
            return false;
    } else {
        // Writes the texts for a given stem. They have to be made anew for another stem, because
        // the image names inside them change with it.
        const auto textsFor = [&](const std::string& stem, std::vector<std::string>& temps,
                                  std::string& textError) {
            std::vector<std::string> names;
            for (const auto& tail : imageTails)
                names.push_back(stem + tail);
            images.referTo(names);
            return writeTexts(temps, textError);
        };
        if (!files.publishNamedSetFree(target.baseName, tails, textsFor, imageTemps, imageTails, finals,
                                       error))
            return false;
    }
    // Comes after the last step that can fail, so the early returns above leave without it.
    files.keep();
    // The document is first in finals, as its tail is first in tails; page files and images follow
    // as otherFiles.
    result.output = finals[0];
    result.otherFiles.assign(finals.begin() + 1, finals.end());
    result.otherFiles.insert(result.otherFiles.end(), besideFinals.begin(), besideFinals.end());
    return true;
}

bool DocumentExports::writeSVG(std::ostream& out, const DocumentPages& pages, ImageExport& images,
                               const SvgExportOptions& options, std::string& error) {
    // Refused before anything is written, so the stream stays untouched.
    if (images.count() > 0 && !options.embedImages) {
        error = "The drawing has images, which cannot travel with SVG on a stream unless they are embedded";
        return false;
    }
    images.embed();
    return writeToStream(out, SvgDocumentWriter::document(pages, images), error);
}

// Writes the images beside the document first and then the text, which rewrite() changes to refer
// to them. The images are loaded as they were saved, without choosing another encoding.
bool DocumentExports::writeXHTML(const std::string& xhtml, const std::vector<std::string>& imageURLs,
                                 const ExportTarget& target, ExportResult& result, std::string& error) {
    result = {};
    ImageExport images;
    if (!images.load(imageURLs, ImageExport::Encoding::AsSaved, error))
        return false;
    ExportFiles files(target.folder);
    std::vector<std::string> imageFiles;
    std::vector<std::string> temps(1), finals;
    if (!images.writeBeside(files, imageFiles, error) ||
        !files.writeTemporary(images.rewrite(xhtml), kDurable, temps[0], error) ||
        !files.publishMain(target, temps, {".xhtml"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    result.otherFiles = std::move(imageFiles);
    return true;
}

namespace {

// Shared by both forms of writeText. A failed read leaves text unchanged.
bool plainTextOf(const std::string& xhtml, std::string& text, std::string& error) {
    PageText pageText;
    if (!pageText.read(xhtml, error))
        return false;
    text = pageText.plainText();
    return true;
}

} // namespace

bool DocumentExports::writeText(const std::string& xhtml, const ExportTarget& target, ExportResult& result,
                                std::string& error) {
    result = {};
    std::string text;
    // The text is read before ExportFiles is set up, so unreadable XHTML fails before the folder
    // is touched.
    if (!plainTextOf(xhtml, text, error))
        return false;
    ExportFiles files(target.folder);
    std::vector<std::string> temps(1), finals;
    if (!files.writeTemporary(text, kDurable, temps[0], error) ||
        !files.publishMain(target, temps, {".txt"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    return true;
}

bool DocumentExports::writeText(std::ostream& out, const std::string& xhtml, std::string& error) {
    std::string text;
    // Nothing reaches the stream unless the whole text could be read.
    return plainTextOf(xhtml, text, error) && writeToStream(out, text, error);
}

bool DocumentExports::writeToStream(std::ostream& out, const std::string& bytes, std::string& error) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test, because a full disk or a closed pipe may show only when buffered
    // bytes are passed on. A stream that had already failed gives false too.
    out.flush();
    if (!out) {
        error = "cannot write to the output stream";
        return false;
    }
    return true;
}

} // namespace pictavo::document
