// The exports of Drawing: every file a drawing is saved as goes through here, so that the viewer, the batch
// output and the converter write the same files.
#include "render/Drawing.h"

#include "document/DocumentExports.h"
#include "document/ExportFiles.h"
#include "document/ImageExport.h"
#include "render/PngWriter.h"

#include <cmath>
#include <ostream>

namespace pictavo::render {

namespace {

// Passed for the temporary file of each PNG page; the PDF path does not use it, as it writes
// through a file descriptor.
constexpr auto kDurable = document::ExportFiles::Sync::Durable;

// cairo's image surfaces stop at 32767 pixels a side; a gibipixel is already 4 GiB of pixels.
constexpr double kMaxPixelSide = 32767;
constexpr double kMaxPixels = 1 << 30;

} // namespace

bool Drawing::writeSVG(const document::ExportTarget& target, const document::SvgExportOptions& options,
                       document::ExportResult& result, std::string& error) const {
    // Cleared first, so that a caller who reuses one result sees nothing of an earlier export when
    // loading the images fails.
    result = {};
    document::ImageExport images;
    // The images come before the text that refers to them: when svgImages fails, the && stops here
    // and no SVG is begun.
    return svgImages(images, error) &&
           document::DocumentExports::writeSVG(m_view, images, target, options, result, error);
}

bool Drawing::writeSVG(std::ostream& out, const document::SvgExportOptions& options,
                       std::string& error) const {
    document::ImageExport images;
    // As with a folder target, the images are gathered first, so a failure there leaves the stream
    // untouched.
    return svgImages(images, error) &&
           document::DocumentExports::writeSVG(out, m_view, images, options, error);
}

bool Drawing::writeXHTML(const document::ExportTarget& target, document::ExportResult& result,
                         std::string& error) const {
    return document::DocumentExports::writeXHTML(*m_xhtml, m_imageURLs, target, result, error);
}

bool Drawing::pagePNG(std::size_t index, const document::PngExportOptions& options, std::string& png,
                      std::string& error) const {
    // One user unit is 1/96 inch, so 96 dpi gives a scale of 1 and 300 dpi gives 3.125.
    const double scale = options.dpi / 96;
    const Rect box = pageContentBox(index);
    // Rounded up, so a partly covered last pixel still counts: a box 100.2 units wide at 192 dpi
    // is 200.4 pixels, taken as 201.
    const double width = std::ceil(box.width * scale), height = std::ceil(box.height * scale);
    // Written as a negation because a NaN fails every comparison: !(scale > 0) catches it along
    // with zero and negative values, and isfinite catches infinity. It has to come before the size
    // test, which a NaN width would pass.
    if (!(scale > 0) || !std::isfinite(scale)) {
        error = "The resolution must be more than 0 dpi";
        return false;
    }
    // Compared as doubles before anything is painted. A page 1000 units wide at 4800 dpi has a
    // scale of 50 and would need 50000 pixels, so it is refused here.
    if (width > kMaxPixelSide || height > kMaxPixelSide || width * height > kMaxPixels) {
        error = "Page " + std::to_string(index + 1) + " would be " +
                std::to_string(static_cast<long long>(width)) + " by " +
                std::to_string(static_cast<long long>(height)) + " pixels at " +
                document::SvgPageSource::formatLength(options.dpi) + " dpi, more than a PNG can be made of";
        return false;
    }
    ImageBuffer image;
    return renderPage(index, scale, options.transparent, image, error) &&
           PngWriter::encode(image, png, error);
}

bool Drawing::writePNG(const document::ExportTarget& target, const document::PngExportOptions& options,
                       document::ExportResult& result, std::string& error) const {
    result = {};
    document::ExportFiles files(target.folder);
    std::vector<std::string> temps, tails, finals;
    // Each page is painted and stored in a temporary file before publishMain is reached, so an
    // error on page 3 returns before pages 1 and 2 have been given their final names.
    for (std::size_t i = 0; i < pageCount(); ++i) {
        std::string png;
        temps.emplace_back();
        // A single page gets ".png"; three pages get "-p1.png", "-p2.png" and "-p3.png". Tails and
        // temps are matched by index, so both grow by one in each round.
        tails.push_back(pageCount() == 1 ? ".png" : "-p" + std::to_string(i + 1) + ".png");
        if (!pagePNG(i, options, png, error) || !files.writeTemporary(png, kDurable, temps.back(), error))
            return false;
    }
    if (!files.publishMain(target, temps, tails, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    result.otherFiles.assign(finals.begin() + 1, finals.end());
    return true;
}

bool Drawing::writePNG(std::ostream& out, const document::PngExportOptions& options,
                       std::string& error) const {
    // Tested before any painting, so a drawing with no page or with several is turned down without
    // a byte written.
    if (pageCount() != 1) {
        error = "The drawing has " + std::to_string(pageCount()) +
                " pages; only a one-page drawing goes to a stream as PNG";
        return false;
    }
    std::string png;
    // The whole PNG is built in memory first, so an error in painting or encoding never leaves
    // half an image in the stream.
    return pagePNG(0, options, png, error) && document::DocumentExports::writeToStream(out, png, error);
}

bool Drawing::writePDF(const document::ExportTarget& target, PdfLayout layout, document::ExportResult& result,
                       std::string& error) const {
    result = {};
    document::ExportFiles files(target.folder);
    std::vector<std::string> temps(1), finals;
    int fd = -1;
    // The order matters: the temporary file supplies the path and descriptor that the PDF is
    // written to, and publishing waits until the writing has succeeded. The first failure skips
    // the rest.
    if (!files.createTemporary(temps[0], fd, error) || !writePDF(fd, temps[0], layout, error) ||
        !files.publishMain(target, temps, {".pdf"}, finals, error))
        return false;
    files.keep();
    result.output = finals[0];
    return true;
}

bool Drawing::writePDF(std::ostream& out, PdfLayout layout, std::string& error) const {
    // Held until the view has written the whole PDF, so whoever else takes this mutex to paint has
    // to wait for it.
    std::lock_guard lock(m_paintMutex);
    return m_view.writePDF(out, layout, error);
}

} // namespace pictavo::render
