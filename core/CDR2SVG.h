// The drawing converter: one CorelDRAW file in, one XHTML text with an SVG
// element per drawing page out.
#pragma once

#include "core/ConversionError.h"
#include "core/DrawingReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace librevenge {
class RVNGInputStream;
}

namespace pictavo {

class CancelToken;

class CDR2SVG {
  public:
    // Keeps the path; touches no file. Without a reader the drawing is parsed in this process; with one
    // (which must outlive this) the reader reads it, in a worker for instance.
    explicit CDR2SVG(std::string filePath, const DrawingReader* reader = nullptr);

    // Support test, then parse. On success svgData() holds the new document and imageURLs() the images
    // it saved; on failure error is filled and svgData() keeps its earlier value.
    // The images are saved and announced in this process either way.
    // Once cancel (may be null) is cancelled the reader gives up (a worker is killed), or in this
    // process the next step is not taken, and error is ConversionError::cancelled().
    // onPreview, when given, receives the drawing's own page pictures as the reader reads them (page 1's
    // before the parse); none come from a parse in this process, since only a sandbox may decode them.
    bool convertToSVG(ConversionError& error, const CancelToken* cancel = nullptr,
                      const PagePreviewHandler& onPreview = {});

    // The parse step alone, over an already opened stream.
    bool parseSvg(librevenge::RVNGInputStream& stream, ConversionError& error);

    // UTF-8 bytes of the last successful conversion; null before one.
    std::shared_ptr<const std::string> svgData() const { return m_svgData; }

    const std::string& filePath() const { return m_filePath; }

    // Number of drawing pages in svgData().
    std::size_t pageCount() const { return m_pageCount; }

    // The file URLs of the images the last conversion saved into the image store, in order; also when it
    // failed, so that whoever converts can remove them.
    const std::vector<std::string>& imageURLs() const { return m_imageURLs; }

    // What the file said of itself in the last successful conversion, when its reader reads that.
    const DrawingMetadata& metadata() const { return m_metadata; }

    // The fixed pieces of the XHTML text around the pages.
    static std::string wrapPages(const std::vector<std::string_view>& pages);

  private:
    void setSvgData(std::shared_ptr<const std::string> data);

    std::string m_filePath;
    const DrawingReader* m_reader = nullptr;
    std::shared_ptr<const std::string> m_svgData;
    std::size_t m_pageCount = 0;
    std::vector<std::string> m_imageURLs;
    DrawingMetadata m_metadata;
};

} // namespace pictavo
