// Where a drawing is read: CDR2SVG parses in this process unless it is given a reader, which reads the
// drawing elsewhere (a sandboxed worker: worker/host/WorkerReader.h) and hands back what the parse made.
// Each program chooses: the viewer reads in workers; the worker itself, and the converter modules that
// run inside one, read in process.
#pragma once

#include "core/ConversionError.h"
#include "core/DrawingMetadata.h"
#include "previews/StoredPreviews.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pictavo {

class CancelToken;

// What a read drawing is: the XHTML text, its page count, and the file URLs of the images its parse saved
// into the image store (TMPManager), in the order they were saved; and what the file says of itself, when
// the reader reads that (a worker does, a parse in this process does not).
struct ReadDrawing {
    std::string xhtml;
    std::size_t pages = 0;
    std::vector<std::string> imageURLs;
    DrawingMetadata metadata;
};

class DrawingReader {
  public:
    virtual ~DrawingReader() = default;

    // Support test and parse of the drawing at path. Its images are saved into this process's image
    // store on behalf of sender, which the image-saved notification names. On failure error says why:
    // the conversion's own codes, or ConversionError::cancelled() once cancel (may be null) is
    // cancelled. onPreview, when given, receives the drawing's own page pictures as they are read.
    virtual bool read(const std::string& path, const void* sender, ReadDrawing& drawing,
                      ConversionError& error, const CancelToken* cancel,
                      const PagePreviewHandler& onPreview) const = 0;
};

} // namespace pictavo
