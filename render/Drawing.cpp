/*
 * Opens a drawing file or takes over converted text, builds the view on it, and paints parts of
 * that view into pixel buffers. Each painting method checks its input, works out a pixel size and
 * gives paintInto() a callback that paints with m_paintMutex held, so threads may share a drawing
 * but take turns at its view. Images for SVG export may be loaded on another thread in the
 * meantime; svgImages() collects them, and the destructor waits for that thread before it deletes
 * image files.
 */
#include "render/Drawing.h"

#include "base/FileURL.h"
#include "core/TMPManager.h"
#include "document/ConvertedDrawing.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>

namespace pictavo::render {

namespace {

// Pixel size of a length at a scale: never 0, and never more than cairo's surfaces take.
int pixelLength(double length, double scale) {
    // The small subtraction absorbs rounding noise: 100 * 1.1 comes out slightly above 110 and
    // would otherwise give 111 pixels.
    const double pixels = std::ceil(length * scale - 1e-6);
    // Clamping comes before the cast, since converting a double beyond the range of int is
    // undefined.
    return static_cast<int>(std::clamp(pixels, 1.0, 32767.0));
}

bool paintInto(int width, int height, bool opaque, ImageBuffer& out, std::string& error,
               const std::function<bool(cairo_t*, std::string&)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make an image of ") + std::to_string(width) + " by " +
                std::to_string(height) + " pixels: " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface starts fully transparent, so only opaque output needs a ground.
    if (opaque) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    // A failed paint does not return early: the cairo objects must be released, and out receives
    // whatever was painted.
    const bool ok = paint(cr, error);
    cairo_destroy(cr);
    // cairo asks for a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    out.width = width;
    out.height = height;
    out.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The product is taken in size_t because the largest image, 32767 by 32767 at 4 bytes a pixel,
    // needs about 4.3 billion bytes, more than a 32-bit int holds. The copy must be made before
    // the surface is destroyed.
    out.pixels.assign(data, data + static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(height));
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace

std::unique_ptr<Drawing> Drawing::open(const std::string& path, ConversionError& error, Prepare prepare,
                                       Framing framing) {
    const auto converted = document::ConvertedDrawing::open(path, error);
    if (!converted)
        return nullptr;
    converted->releaseImages(); // the drawing's from now on, even when its view does not load
    std::string viewError;
    auto drawing =
        fromConvertedData(converted->xhtmlData(), converted->imageURLs(), viewError, true, prepare, framing);
    if (!drawing) {
        error.code = ConversionError::kGenerationFailed;
        error.description = viewError;
    }
    return drawing;
}

std::unique_ptr<Drawing> Drawing::fromConvertedData(std::shared_ptr<const std::string> xhtml,
                                                    std::vector<std::string> imageURLs, std::string& error,
                                                    bool ownImages, Prepare prepare, Framing framing) {
    std::unique_ptr<Drawing> drawing(new Drawing());
    drawing->m_ownsImages = ownImages;
    // A null text becomes an empty one, because xhtml() and the load below dereference the
    // pointer.
    drawing->m_xhtml = xhtml ? std::move(xhtml) : std::make_shared<const std::string>();
    drawing->m_imageURLs = std::move(imageURLs);
    // The images need nothing of the view, and re-encoding them takes about as long as loading it.
    // Without a thread to spare, writeSVG loads them itself.
    if (prepare == Prepare::SvgImages && !drawing->m_imageURLs.empty()) {
        try {
            // The task works on its own copy of the URLs and touches nothing of the drawing, which
            // is still being loaded here.
            drawing->m_svgImages = std::async(std::launch::async, [urls = drawing->m_imageURLs] {
                                       PreparedImages prepared;
                                       prepared.ok = prepared.images.load(
                                           urls, document::ImageExport::Encoding::PNG, prepared.error);
                                       return prepared;
                                   }).share();
        } catch (const std::system_error&) {
        }
    }
    if (!drawing->m_view.load(*drawing->m_xhtml, TMPManager::sharedManager().directory(), error, framing))
        return nullptr; // the destructor removes the images it was handed, when it owns them
    return drawing;
}

std::unique_ptr<Drawing> Drawing::withOwnView(std::string& error) const {
    // The text is shared by pointer rather than copied. Passing false for ownImages keeps the new
    // drawing from deleting files that this one answers for.
    return fromConvertedData(m_xhtml, m_imageURLs, error, false, Prepare::Nothing, framing());
}

Drawing::~Drawing() {
    // Waiting on a future that was never set is undefined, hence the test.
    if (m_svgImages.valid())
        m_svgImages.wait(); // it reads the files removed below
    if (!m_ownsImages)
        return;
    // URLs that give no file path are skipped, and a file that is already gone does no harm.
    for (const auto& url : m_imageURLs)
        if (const auto file = pathFromFileURL(url))
            ::unlink(file->c_str());
}

bool Drawing::renderRegion(const Rect& documentRect, double scale, ImageBuffer& out,
                           std::string& error) const {
    if (documentRect.isEmpty() || !(scale > 0)) {
        error = "nothing to paint";
        return false;
    }
    return paintInto(pixelLength(documentRect.width, scale), pixelLength(documentRect.height, scale), true,
                     out, error, [&](cairo_t* cr, std::string& paintError) {
                         // The lock covers only the painting; making the surface and copying the
                         // pixels happen outside it, so other threads wait less.
                         std::lock_guard lock(m_paintMutex);
                         return m_view.paint(cr, documentRect, scale, paintError);
                     });
}

bool Drawing::renderPage(std::size_t index, double scale, bool transparent, ImageBuffer& out,
                         std::string& error) const {
    if (index >= pageCount()) {
        error = "no page " + std::to_string(index + 1);
        return false;
    }
    if (!(scale > 0)) {
        error = "nothing to paint";
        return false;
    }
    const Rect box = pageContentBox(index);
    return paintInto(pixelLength(box.width, scale), pixelLength(box.height, scale), !transparent, out, error,
                     [&](cairo_t* cr, std::string& paintError) {
                         // paintPage() takes no scale, unlike paint(), so the context is scaled
                         // here.
                         cairo_scale(cr, scale, scale);
                         std::lock_guard lock(m_paintMutex);
                         return m_view.paintPage(cr, index, paintError);
                     });
}

bool Drawing::renderPageAreaAt(std::size_t index, int width, int height, ImageBuffer& out,
                               std::string& error) const {
    Rect area;
    if (!m_view.pageArea(index, area) || area.isEmpty() || width <= 0 || height <= 0) {
        error = index < pageCount() ? "nothing to paint" : "no page " + std::to_string(index + 1);
        return false;
    }
    return paintInto(width, height, true, out, error, [&](cairo_t* cr, std::string& paintError) {
        // Width and height scale separately, so proportions may change: an area of 200 by 100 into
        // 100 by 100 pixels scales by 0.5 and 1. An empty area is refused above because its sides
        // are divisors here.
        cairo_scale(cr, width / area.width, height / area.height);
        std::lock_guard lock(m_paintMutex);
        return m_view.paintPageArea(cr, index, paintError);
    });
}

bool Drawing::pageAreas() const {
    Rect area;
    for (std::size_t index = 0; index < pageCount(); ++index)
        if (!m_view.pageArea(index, area))
            return false;
    return true;
}

bool Drawing::svgImages(document::ImageExport& images, std::string& error) const {
    if (!m_svgImages.valid())
        return images.load(m_imageURLs, document::ImageExport::Encoding::PNG, error);
    // get() blocks until the preparation is done. A shared future can be read again and again, so
    // several exports use one result, and a failed preparation gives each of them the same error
    // without another try.
    const PreparedImages& prepared = m_svgImages.get();
    if (!prepared.ok) {
        error = prepared.error;
        return false;
    }
    images = prepared.images; // shares the encoded images
    return true;
}

bool Drawing::writePDF(int fd, const std::string& path, PdfLayout layout, std::string& error) const {
    // The lock is held for the whole file, so painting this drawing waits until the PDF is
    // written; a drawing from withOwnView() has its own mutex and does not.
    std::lock_guard lock(m_paintMutex);
    return m_view.writePDF(fd, path, layout, error);
}

} // namespace pictavo::render
