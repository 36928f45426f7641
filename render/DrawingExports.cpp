// The exports of Drawing: every file a drawing is saved as goes through here, so that the viewer, the batch
// output and the converter write the same files.
#include "Drawing.h"

#include "ExportFiles.h"
#include "ImageExport.h"
#include "PngWriter.h"
#include "SvgDocumentWriter.h"

#include <cmath>
#include <ostream>

namespace pictavo::render {

namespace {

constexpr auto kDurable = ExportFiles::Sync::Durable;

// cairo's image surfaces stop at 32767 pixels a side; a gibipixel is already 4 GiB of pixels.
constexpr double kMaxPixelSide = 32767;
constexpr double kMaxPixels = 1 << 30;

// Publishes the main file and the files named after it with one candidate number (NAME_1.svg with
// NAME_1-p1.svg …), or under exactly those names when the target replaces; the main file goes last, so
// that a replaced file is only lost once everything else is in place.
bool publishMain(ExportFiles& files, const ExportTarget& target, const std::vector<std::string>& temps,
                 const std::vector<std::string>& tails, std::vector<std::string>& finals,
                 std::string& error) {
    if (!target.replace)
        return files.publishSetFree(temps, target.baseName, tails, finals, error);
    finals.assign(temps.size(), {});
    for (std::size_t j = 1; j <= temps.size(); ++j) {
        const std::size_t k = j % temps.size(); // 1, 2, … then 0
        if (!files.publishReplacing(temps[k], target.baseName + tails[k], finals[k], error))
            return false;
    }
    return true;
}

bool writeToStream(std::ostream& out, const std::string& bytes, std::string& error) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        error = "cannot write to the output stream";
        return false;
    }
    return true;
}

} // namespace

bool Drawing::writeSVG(const ExportTarget& target, const SvgExportOptions& options, ExportResult& result,
                       std::string& error) const {
    result = {};
    ImageExport images;
    if (!svgImages(images, error))
        return false;
    ExportFiles files(target.folder);
    std::vector<std::string> tails{".svg"};
    if (options.pageFiles)
        for (std::size_t i = 0; i < pageCount(); ++i)
            tails.push_back("-p" + std::to_string(i + 1) + ".svg");
    // The document, then its pages, referring to the images as chosen last.
    const auto writeTexts = [&](std::vector<std::string>& temps, std::string& textError) {
        temps.assign(1, {});
        if (!files.writeTemporary(SvgDocumentWriter::document(m_view, images), kDurable, temps[0], textError))
            return false;
        for (std::size_t i = 0; options.pageFiles && i < pageCount(); ++i) {
            temps.emplace_back();
            if (!files.writeTemporary(SvgDocumentWriter::page(m_view, i, images), kDurable, temps.back(),
                                      textError))
                return false;
        }
        return true;
    };

    // The images beside the document are named after it: Logo.svg shows Logo-1.png, Logo_1.svg shows
    // Logo_1-1.png, so that a folder of converted drawings says whose images are whose.
    std::vector<std::string> imageTemps, imageTails, finals, besideFinals;
    if (options.embedImages || images.count() == 0) {
        if (options.embedImages)
            images.embed();
        std::vector<std::string> temps;
        if (!writeTexts(temps, error) || !publishMain(files, target, temps, tails, finals, error))
            return false;
    } else if (!images.writeTemporaries(files, imageTemps, imageTails, error)) {
        return false;
    } else if (target.replace) {
        // The name was chosen in a save panel, but images never replace anything: each takes the next
        // number that is free.
        std::vector<std::string> names;
        int number = 1;
        for (std::size_t i = 0; i < imageTemps.size(); ++i) {
            const std::string extension = imageTails[i].substr(imageTails[i].find('.'));
            for (;; ++number) {
                const std::string name = target.baseName + "-" + std::to_string(number) + extension;
                bool exists = false;
                if (files.publishAt({imageTemps[i]}, {name}, exists, error)) {
                    names.push_back(name);
                    besideFinals.push_back(target.folder + "/" + name);
                    break;
                }
                if (!exists)
                    return false;
            }
            ++number;
        }
        images.referTo(names);
        std::vector<std::string> temps;
        if (!writeTexts(temps, error) || !publishMain(files, target, temps, tails, finals, error))
            return false;
    } else {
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
    files.keep();
    result.output = finals[0];
    result.otherFiles.assign(finals.begin() + 1, finals.end());
    result.otherFiles.insert(result.otherFiles.end(), besideFinals.begin(), besideFinals.end());
    return true;
}

bool Drawing::writeSVG(std::ostream& out, const SvgExportOptions& options, std::string& error) const {
    ImageExport images;
    if (!svgImages(images, error))
        return false;
    if (images.count() > 0 && !options.embedImages) {
        error = "The drawing has images, which cannot travel with SVG on a stream unless they are embedded";
        return false;
    }
    images.embed();
    return writeToStream(out, SvgDocumentWriter::document(m_view, images), error);
}

bool Drawing::writeXHTML(const ExportTarget& target, ExportResult& result, std::string& error) const {
    result = {};
    ImageExport images;
    if (!images.load(m_imageURLs, ImageExport::Encoding::AsSaved, error))
        return false;
    ExportFiles files(target.folder);
    std::vector<std::string> imageFiles;
    std::vector<std::string> temps(1), finals;
    if (!images.writeBeside(files, imageFiles, error) ||
        !files.writeTemporary(images.rewrite(*m_xhtml), kDurable, temps[0], error) ||
        !publishMain(files, target, temps, {".xhtml"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    result.otherFiles = std::move(imageFiles);
    return true;
}

bool Drawing::pagePNG(std::size_t index, const PngExportOptions& options, std::string& png,
                      std::string& error) const {
    const double scale = options.dpi / 96;
    const Rect box = pageContentBox(index);
    const double width = std::ceil(box.width * scale), height = std::ceil(box.height * scale);
    if (!(scale > 0) || !std::isfinite(scale)) {
        error = "The resolution must be more than 0 dpi";
        return false;
    }
    if (width > kMaxPixelSide || height > kMaxPixelSide || width * height > kMaxPixels) {
        error = "Page " + std::to_string(index + 1) + " would be " +
                std::to_string(static_cast<long long>(width)) + " by " +
                std::to_string(static_cast<long long>(height)) + " pixels at " +
                SvgPageSource::formatLength(options.dpi) + " dpi, more than a PNG can be made of";
        return false;
    }
    ImageBuffer image;
    return renderPage(index, scale, options.transparent, image, error) &&
           PngWriter::encode(image, png, error);
}

bool Drawing::writePNG(const ExportTarget& target, const PngExportOptions& options, ExportResult& result,
                       std::string& error) const {
    result = {};
    ExportFiles files(target.folder);
    std::vector<std::string> temps, tails, finals;
    for (std::size_t i = 0; i < pageCount(); ++i) {
        std::string png;
        temps.emplace_back();
        tails.push_back(pageCount() == 1 ? ".png" : "-p" + std::to_string(i + 1) + ".png");
        if (!pagePNG(i, options, png, error) || !files.writeTemporary(png, kDurable, temps.back(), error))
            return false;
    }
    if (!publishMain(files, target, temps, tails, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    result.otherFiles.assign(finals.begin() + 1, finals.end());
    return true;
}

bool Drawing::writePNG(std::ostream& out, const PngExportOptions& options, std::string& error) const {
    if (pageCount() != 1) {
        error = "The drawing has " + std::to_string(pageCount()) +
                " pages; only a one-page drawing goes to a stream as PNG";
        return false;
    }
    std::string png;
    return pagePNG(0, options, png, error) && writeToStream(out, png, error);
}

bool Drawing::writePDF(const ExportTarget& target, PdfLayout layout, ExportResult& result,
                       std::string& error) const {
    result = {};
    ExportFiles files(target.folder);
    std::vector<std::string> temps(1), finals;
    if (!files.writeTemporary({}, ExportFiles::Sync::Lazy, temps[0], error) ||
        !writePDF(temps[0], layout, error) || !publishMain(files, target, temps, {".pdf"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    return true;
}

bool Drawing::writePDF(std::ostream& out, PdfLayout layout, std::string& error) const {
    std::lock_guard lock(m_paintMutex);
    return m_view.writePDF(out, layout, error);
}

} // namespace pictavo::render
