/*
 * Turns one drawing file into a single XHTML text with an SVG element per page, and keeps that
 * text with its page count, metadata and image URLs. With a reader the whole job is delegated;
 * otherwise the file is probed, tested for support and parsed here with libcdr, whose drawing
 * calls a generator turns into page strings that are then joined. The image URLs are replaced even
 * when a conversion fails, while the text, page count and metadata change only on success.
 */
#include "core/CDR2SVG.h"

#include "base/CancelToken.h"
#include "base/Log.h"
#include "base/ResourceErrors.h"
#include "core/PropertyFileURL.h"
#include "svg/RVNGSVGDrawingGenerator.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pictavo {

namespace {

constexpr std::string_view kXHTMLHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    "<body>\n"
    "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";

constexpr std::string_view kPageSeparator = "<hr/>\n";

// The XML declaration and doctype sit inside a comment because XML allows them only ahead of the
// root element, and each page lies within the body.
constexpr std::string_view kPageHead =
    "<!-- \n"
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    " -->\n";

constexpr std::string_view kXHTMLTail = "</body>\n</html>\n";

ConversionError makeError(int code, const std::string& description) {
    return ConversionError{code, description};
}

} // namespace

CDR2SVG::CDR2SVG(std::string filePath, const DrawingReader* reader)
    : m_filePath(std::move(filePath)), m_reader(reader) {}

// Swaps the pointer and never edits the text, so whoever still holds an earlier svgData() keeps it
// intact.
void CDR2SVG::setSvgData(std::shared_ptr<const std::string> data) {
    if (data != m_svgData)
        m_svgData = std::move(data);
}

bool CDR2SVG::convertToSVG(ConversionError& error, const CancelToken* cancel,
                           const PagePreviewHandler& onPreview) {
    if (m_reader) {
        ReadDrawing drawing;
        const bool read = m_reader->read(m_filePath, this, drawing, error, cancel, onPreview);
        // Taken before the result is looked at, so that images saved by a failed read can still be
        // removed.
        m_imageURLs = std::move(drawing.imageURLs);
        if (!read)
            return false;
        setSvgData(std::make_shared<const std::string>(std::move(drawing.xhtml)));
        m_pageCount = drawing.pages;
        m_metadata = std::move(drawing.metadata);
        return true;
    }
    m_imageURLs.clear();
    // The stream cannot say why it could not open the file: a lack of descriptors or memory is not a
    // drawing of an unsupported format.
    if (const int probe = ::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); probe >= 0) {
        ::close(probe);
    } else if (const std::string lack = resourceErrorText(errno); !lack.empty()) {
        // Only errors that resourceErrorText puts into words stop here; with any other the code
        // goes on to the support test.
        error = makeError(ConversionError::kGenerationFailed, lack);
        return false;
    }
    // A parse in this process cannot be interrupted: the token is looked at between its steps.
    const auto cancelled = [&] {
        const bool given = cancel && cancel->cancelled();
        if (given)
            error = ConversionError::cancelled();
        return given;
    };
    if (cancelled())
        return false;
    librevenge::RVNGFileStream stream(m_filePath.c_str());
    if (!libcdr::CDRDocument::isSupported(&stream)) {
        error = makeError(ConversionError::kUnsupportedFormat, "Unsupported file format!");
        return false;
    }
    // Last look at the token: a cancellation during the parse goes unnoticed here, and
    // CDRLoadOperation::main checks again afterwards.
    if (cancelled())
        return false;
    return parseSvg(stream, error);
}

std::string CDR2SVG::wrapPages(const std::vector<std::string_view>& pages) {
    const std::size_t count = pages.size();
    // Counts a separator for every page though the first gets none, so two pages reserve 6 bytes
    // too many and the text is built without growing. No pages give just the head and the tail.
    std::size_t total = kXHTMLHead.size() + kXHTMLTail.size();
    for (const auto& page : pages)
        total += kPageSeparator.size() + kPageHead.size() + page.size() + 1;
    std::string text;
    text.reserve(total);
    text += kXHTMLHead;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += kPageSeparator;
        text += kPageHead;
        text += pages[i];
        text += '\n';
    }
    text += kXHTMLTail;
    return text;
}

bool CDR2SVG::parseSvg(librevenge::RVNGInputStream& stream, ConversionError& error) {
    librevenge::RVNGStringVector pageList;
    bool parsed = false;
    // An image that could not be saved (a full temporary folder) would silently be missing from the
    // drawing: the conversion fails instead.
    std::size_t unsavedImages = 0;
    std::vector<std::string> imageURLs;
    {
        DrawingSVG::RVNGSVGDrawingGenerator writer(
            pageList, "",
            [this, &unsavedImages, &imageURLs](const librevenge::RVNGProperty& property) {
                // No URL can mean a property that is not an image or an image that was not saved;
                // only the second counts as a failure.
                auto url = getFileURL(property, this);
                if (url)
                    imageURLs.push_back(*url);
                else if (isBinaryDataProperty(property))
                    ++unsavedImages;
                return url;
            },
            [this](const std::string& note) { logLine("%s: %s", m_filePath.c_str(), note.c_str()); });
        // The support test has already read from this stream, so the parse has to start again from
        // the beginning.
        stream.seek(0, librevenge::RVNG_SEEK_SET);
        parsed = libcdr::CDRDocument::parse(&stream, &writer);
    }
    // Stored ahead of the checks below: if one image of three cannot be saved, the conversion
    // fails but the other two URLs are still reported for removal.
    m_imageURLs = std::move(imageURLs);
    if (!parsed) {
        error = makeError(ConversionError::kGenerationFailed, "SVG Generation failed!");
        return false;
    }
    if (unsavedImages > 0) {
        error = makeError(ConversionError::kGenerationFailed,
                          "The drawing's images could not be saved (" + std::to_string(unsavedImages) +
                              "): is the temporary folder full or not writable?");
        return false;
    }
    if (pageList.empty()) {
        error = makeError(ConversionError::kGenerationFailed, "No SVG document generated!");
        return false;
    }
    // These views point into pageList's strings, which must stay unchanged until wrapPages has
    // copied them.
    std::vector<std::string_view> pages;
    pages.reserve(pageList.size());
    for (unsigned i = 0; i < pageList.size(); ++i)
        pages.emplace_back(pageList[i].cstr(), pageList[i].size());
    setSvgData(std::make_shared<const std::string>(wrapPages(pages)));
    m_pageCount = pages.size();
    // This parse collects no metadata, so any from an earlier conversion is cleared.
    m_metadata = {};
    return true;
}

} // namespace pictavo
