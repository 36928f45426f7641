// One converted drawing, ready to show and export: its converted text, the image files its own conversion
// saved, and the document view over them. The viewer window, the exports, the batch engine and the
// command-line converter all go through it rather than gluing the converter, the image store and the
// view together themselves.
#pragma once

#include "base/Framing.h"
#include "base/Rect.h"
#include "core/ConversionError.h"
#include "document/ExportTarget.h"
#include "render/DocumentView.h"
#include "render/ImageBuffer.h"

#include "document/ImageExport.h"

#include <future>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pictavo::render {

class Drawing {
  public:
    // Work an opener knows will follow, started while the view loads.
    enum class Prepare {
        Nothing,
        SvgImages, // the images as writeSVG writes them (bitmaps re-encoded as PNG)
    };

    // Converts the drawing file (support test, then parse), takes the images that this conversion saved
    // and loads the document view. Null on failure, with the converter's error (codes 10 and 11), or
    // code 11 with the view's message when the converted text cannot be shown. framing says what each page
    // shows, in the view and in every export.
    static std::unique_ptr<Drawing> open(const std::string& path, ConversionError& error,
                                         Prepare prepare = Prepare::Nothing,
                                         Framing framing = Framing::Content);

    // A conversion done elsewhere (the viewer's background load): the converted text and the file URLs of
    // the images it saved, which the drawing then owns unless ownImages is false (the caller deletes them).
    // Null with a message when the view cannot load it.
    static std::unique_ptr<Drawing> fromConvertedData(std::shared_ptr<const std::string> xhtml,
                                                      std::vector<std::string> imageURLs, std::string& error,
                                                      bool ownImages = true,
                                                      Prepare prepare = Prepare::Nothing,
                                                      Framing framing = Framing::Content);

    // The same converted text and images in the same framing, with a view of its own: what it paints never
    // waits for this drawing's painting (a window's tiles) nor holds it up. The images stay this drawing's
    // owner's. Null with a message when the view cannot load. Any thread.
    std::unique_ptr<Drawing> withOwnView(std::string& error) const;

    // Deletes the image files it still owns (once a preparation that reads them is done).
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    const std::string& xhtml() const { return *m_xhtml; }
    std::shared_ptr<const std::string> xhtmlData() const { return m_xhtml; }
    // File URLs of this drawing's own images, in the order they were saved.
    const std::vector<std::string>& imageURLs() const { return m_imageURLs; }
    // Hands the image files over to the caller, who deletes them; the drawing no longer will.
    void releaseImages() { m_ownsImages = false; }

    // Geometry never changes after loading, so these need no lock.
    Framing framing() const { return m_view.framing(); }
    std::size_t pageCount() const { return m_view.pageCount(); }
    double width() const { return m_view.width(); }
    double height() const { return m_view.height(); }
    Rect pageFrame(std::size_t index) const { return m_view.pageFrame(index); }
    Rect pageContentBox(std::size_t index) const { return m_view.pageContentBox(index); }
    // In page framing, the desk's margin around the sheets (it grows with large pages).
    double deskMargin() const { return m_view.layout().deskMargin(); }
    std::optional<Rect> pageCrop(std::size_t index) const { return m_view.pageCrop(index); }

    // Paints documentRect of the whole view at scale into out (opaque, white where nothing is drawn; in
    // page framing the pages lie as sheets on a grey desk). Callable from any thread: painting is
    // serialised per drawing, since librsvg handles are not shared.
    bool renderRegion(const Rect& documentRect, double scale, ImageBuffer& out, std::string& error) const;
    // One page's shown part at scale; transparent leaves the background clear instead of white.
    bool renderPage(std::size_t index, double scale, bool transparent, ImageBuffer& out,
                    std::string& error) const;
    // What page framing shows of a page (DocumentView::pageArea) stretched to exactly width × height pixels
    // on white, whatever this drawing's framing: how it compares with a picture of the page made elsewhere
    // at that size (the drawing's own previews). False when it cannot, as pageAreas() says beforehand.
    bool renderPageAreaAt(std::size_t index, int width, int height, ImageBuffer& out,
                          std::string& error) const;
    bool pageAreas() const;

    // The PDF of the view, written through fd (closed either way) into the file path names, which the
    // caller then publishes. Any thread.
    bool writePDF(int fd, const std::string& path, PdfLayout layout, std::string& error) const;
    // The date the PDF states (DocumentView::setDocumentDate); set once, before the drawing is shared.
    void setDocumentDate(std::int64_t seconds) { m_view.setDocumentDate(seconds); }

    // Exports, callable from any thread. Each writes into target.folder and names its files as the target
    // says; on failure it removes everything it wrote and result stays empty. Image files beside an
    // output are this drawing's own images, each distinct image once, referenced by bare name.
    //
    // The document view as one SVG document (NAME.svg), the images beside it as PNG (vector fills stay
    // SVG), or inside it with embedImages. Save as SVG, the batch SVG output and the converter call this.
    bool writeSVG(const document::ExportTarget& target, const document::SvgExportOptions& options,
                  document::ExportResult& result, std::string& error) const;
    // The same document on a stream: only self-contained, so the drawing's images must be embedded (or
    // it has none).
    bool writeSVG(std::ostream& out, const document::SvgExportOptions& options, std::string& error) const;
    // The converted text exactly as the page writer produced it (NAME.xhtml), but for image references
    // made bare names of the images beside it (as the store saved them).
    bool writeXHTML(const document::ExportTarget& target, document::ExportResult& result,
                    std::string& error) const;
    // One PNG per page: NAME.png for a one-page drawing, NAME-p1.png, NAME-p2.png … otherwise.
    bool writePNG(const document::ExportTarget& target, const document::PngExportOptions& options,
                  document::ExportResult& result, std::string& error) const;
    // The PNG of a one-page drawing on a stream.
    bool writePNG(std::ostream& out, const document::PngExportOptions& options, std::string& error) const;
    // The PDF as NAME.pdf, or on a stream.
    bool writePDF(const document::ExportTarget& target, PdfLayout layout, document::ExportResult& result,
                  std::string& error) const;
    bool writePDF(std::ostream& out, PdfLayout layout, std::string& error) const;

    // Runs fn(const DocumentView&) while no other thread paints this drawing; for exports that need the
    // view itself.
    template <class Fn> decltype(auto) withView(Fn&& fn) const {
        std::lock_guard lock(m_paintMutex);
        return fn(m_view);
    }

  private:
    Drawing() = default;

    bool pagePNG(std::size_t index, const document::PngExportOptions& options, std::string& png,
                 std::string& error) const;
    // The images as the SVG export writes them: the prepared ones when open was told, else loaded now.
    bool svgImages(document::ImageExport& images, std::string& error) const;

    struct PreparedImages {
        document::ImageExport images;
        bool ok = false;
        std::string error;
    };

    std::shared_ptr<const std::string> m_xhtml;
    std::vector<std::string> m_imageURLs;
    bool m_ownsImages = true;
    DocumentView m_view;
    mutable std::mutex m_paintMutex;
    std::shared_future<PreparedImages> m_svgImages; // valid when prepared
};

} // namespace pictavo::render
