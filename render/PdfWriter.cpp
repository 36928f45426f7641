/*
 * Writes a document as PDF, either as one sheet or with one PDF page per drawing page. render()
 * draws through cairo, which hands over the bytes piecemeal to a callback, and the write()
 * overloads supply that callback for a path, a file descriptor or a stream. The path overload
 * opens the file and passes its descriptor on to the descriptor overload. Each sink remembers that
 * it failed, so that the caller can tell an output error from a drawing error.
 */
#include "render/PdfWriter.h"

#include "base/DocumentDate.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace pictavo::render {

namespace {

// PDF pages must never be 0 by 0 (an empty drawing page still gets a sheet).
double sheetSide(double length) {
    // A side of 0 or 0.4 becomes 1; longer sides pass unchanged.
    return std::max(1.0, length);
}

struct PdfFileSink {
    std::FILE* file = nullptr;
    int error = 0; // first errno seen
};

// After the first failure nothing more is written, so the errno kept is that of the original
// cause. errno is cleared beforehand because a short fwrite need not set it, and a stale value
// would then be reported; EIO stands in when none was set.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfFileSink*>(closure);
    if (sink->error)
        return CAIRO_STATUS_WRITE_ERROR;
    errno = 0;
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->error = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

struct StreamSink {
    std::ostream* out = nullptr;
    bool failed = false;
};

// A stream gives no error number, so a flag is all that is kept. Once it is set, later pieces are
// refused without touching the stream.
cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<StreamSink*>(closure);
    if (!sink->failed) {
        sink->out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        sink->failed = !*sink->out;
    }
    return sink->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

} // namespace

// The closure must outlive this call only: the surface is finished before returning, so the sink
// is not called afterwards. Output that reached the sink before a failure stays there, and dealing
// with it is left to the caller.
bool PdfWriter::render(const DocumentView& view, PdfLayout layout, cairo_write_func_t sink, void* closure,
                       std::string& error) {
    if (view.pageCount() == 0) {
        error = "there is no document to write";
        return false;
    }
    const bool sheet = layout == PdfLayout::Sheet;
    const Rect first = view.pageContentBox(0);
    // Cairo wants a page size at creation, so page framing starts with the first page's box and
    // the loop below resizes from the second page on.
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(sink, closure, sheetSide(sheet ? view.width() : first.width),
                                            sheetSide(sheet ? view.height() : first.height));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Pictavo");
    // Left alone, cairo states the clock's time: the same drawing would give other bytes each time.
    const std::string date = isoDate(view.documentDate());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
    cairo_t* cr = cairo_create(surface);

    bool drawn = true;
    std::string drawError;
    if (sheet) {
        // Paper is white: a sheet of page-framed pages shows them where the viewer does, without the desk.
        drawn =
            view.paint(cr, {0, 0, view.width(), view.height()}, 1, drawError, DocumentView::Backdrop::Paper);
        cairo_show_page(cr);
    } else {
        // A page that fails is still shown and then ends the loop; the result is reported as a
        // failure after the surface has been closed.
        for (std::size_t i = 0; i < view.pageCount() && drawn; ++i) {
            const Rect box = view.pageContentBox(i);
            // The size has to be set before anything is drawn on the new page.
            if (i > 0)
                cairo_pdf_surface_set_size(surface, sheetSide(box.width), sheetSide(box.height));
            drawn = view.paintPage(cr, i, drawError);
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through the sink, so the status is read only after
    // it; read earlier, it would miss a failure in those last bytes.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    // A cairo error, including a refused write, takes precedence over the message of a failed
    // page.
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    if (!drawn) {
        error = drawError;
        return false;
    }
    return true;
}

bool PdfWriter::write(const DocumentView& view, PdfLayout layout, const std::string& path,
                      std::string& error) {
    // An existing file is emptied here, before anything is drawn, so a failed run does not keep
    // its former contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write the PDF file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asked now because the call below closes fd. Only a regular file is removed after a failure:
    // a path such as /dev/null names a device that must stay.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool ok = write(view, layout, fd, path, error);
    if (!ok && regular)
        std::remove(path.c_str());
    return ok;
}

// Takes over fd and closes it on success and failure alike, so the caller must not use or close it
// afterwards.
bool PdfWriter::write(const DocumentView& view, PdfLayout layout, int fd, const std::string& path,
                      std::string& error) {
    PdfFileSink sink;
    sink.file = ::fdopen(fd, "wb");
    if (!sink.file) {
        error = "cannot write the PDF file " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Kept apart from error because cairo only reports a general write error when the sink fails,
    // while the sink's errno names the cause.
    std::string renderError;
    bool ok = render(view, layout, writeToFile, &sink, renderError);
    // Buffered bytes meet a full disk only here.
    if (std::fflush(sink.file) != 0 && !sink.error)
        sink.error = errno ? errno : EIO;
    // Closing can still report a failed write. It counts only if no earlier error was recorded, so
    // the first cause is the one reported.
    if (std::fclose(sink.file) != 0 && !sink.error)
        sink.error = errno ? errno : EIO;
    if (sink.error) {
        error = "cannot write the PDF file " + path + ": " + std::strerror(sink.error);
        ok = false;
    } else if (!ok) {
        error = "cannot make the PDF file " + path + ": " + renderError;
    }
    return ok;
}

bool PdfWriter::write(const DocumentView& view, PdfLayout layout, std::ostream& out, std::string& error) {
    StreamSink sink{&out};
    std::string renderError;
    bool ok = render(view, layout, writeToStream, &sink, renderError);
    // Data may still sit in the stream's buffer, so success is claimed only after a flush. The
    // stream itself stays open for the caller.
    if (!sink.failed && !out.flush())
        sink.failed = true;
    if (sink.failed) {
        error = "cannot write the PDF: the output stream failed";
        return false;
    }
    if (!ok)
        error = "cannot make the PDF: " + renderError;
    return ok;
}

} // namespace pictavo::render
