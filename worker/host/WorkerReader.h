// The parent's side of a conversion in a worker: the worker parses, this process saves each image it
// sends into the image store (so the image-saved notification is posted here, with the conversion as
// sender, exactly as when the parse runs in this process) and takes the converted text.
#pragma once

#include "core/ConversionError.h"
#include "core/DrawingReader.h"
#include "worker/host/PagePreviewIntake.h"
#include "worker/host/WorkerProcess.h"
#include "worker/wire/WorkerLimits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

class CancelToken;

// Opens the drawing for a worker: read-only, never blocking on a named pipe, regular files only, and
// none too short to hold a drawing's header (no worker is started for those).
// -1 when it cannot be: error then names a lack of resources (descriptors, memory) when that was the
// cause, and is empty otherwise (the caller reports the drawing as unsupported, as a failed open was).
int openDrawingForWorker(const std::string& path, std::string& error);

// Answers an image message: saves the bytes in the store on behalf of sender and replies with the URL,
// or with no URL for no bytes (no file is made for those). images counts the drawing's images: beyond
// worker::kMostImages, or when the worker is gone, false with refusal set. url: the saved image's.
bool answerImage(WorkerProcess& process, std::string_view bytes, const void* sender, std::size_t& images,
                 std::optional<std::string>& url, std::string& refusal);

// Support test and parse of the drawing in a worker. On success drawing holds the result; on failure
// error holds the conversion's own error (codes 10, 11), or code 11 with the worker's message, or
// ConversionError::cancelled() once cancel (may be null) was cancelled: the worker is then killed at once.
// Either way drawing's imageURLs names the images saved for it. With onPreview the worker also sends the
// drawing's own page pictures: page 1's before it parses, the others' after; each one the parent takes
// (PagePreviewIntake) goes to onPreview, the others to the log.
bool parseInWorker(const std::string& path, const void* sender, const WorkerLimits& limits,
                   ReadDrawing& drawing, ConversionError& error, const CancelToken* cancel = nullptr,
                   const PagePreviewHandler& onPreview = {});

// CDR2SVG's reader for a program that reads every drawing in a worker, under the limits of the moment
// (WorkerProcess::defaultLimits).
class WorkerReader final : public DrawingReader {
  public:
    bool read(const std::string& path, const void* sender, ReadDrawing& drawing, ConversionError& error,
              const CancelToken* cancel, const PagePreviewHandler& onPreview) const override;
};

} // namespace pictavo
