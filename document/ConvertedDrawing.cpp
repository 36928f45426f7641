/*
 * Holds the result of one conversion and deletes its image files on destruction, unless
 * releaseImages has handed them over.
 */
#include "document/ConvertedDrawing.h"

#include "base/FileURL.h"
#include "core/CDR2SVG.h"

#include <unistd.h>

namespace pictavo::document {

namespace {

void removeImages(const std::vector<std::string>& urls) {
    // URLs that give no path are skipped, and a file that is already gone is no error.
    for (const auto& url : urls)
        if (const auto file = pathFromFileURL(url))
            ::unlink(file->c_str());
}

} // namespace

std::unique_ptr<ConvertedDrawing> ConvertedDrawing::open(const std::string& path, ConversionError& error) {
    CDR2SVG converter(path);
    if (!converter.convertToSVG(error)) {
        // Images may have been saved before the conversion failed, and no object will exist to own
        // them.
        removeImages(converter.imageURLs());
        return nullptr;
    }
    std::unique_ptr<ConvertedDrawing> drawing(new ConvertedDrawing());
    // An empty text takes the place of a missing one, because xhtml() dereferences the pointer
    // without a test.
    drawing->m_xhtml = converter.svgData() ? converter.svgData() : std::make_shared<const std::string>();
    drawing->m_imageURLs = converter.imageURLs();
    return drawing;
}

ConvertedDrawing::~ConvertedDrawing() {
    if (m_ownsImages)
        removeImages(m_imageURLs);
}

} // namespace pictavo::document
