// The thumbnailer's renderer as a module of its own (pictavo-thumbnail.so): the converter and the document
// view that the viewer and the exports use, with libcdr, librsvg, pango and fontconfig. The thumbnailer
// loads it only for drawings whose own preview will not do, so that one that has one starts and ends
// without mapping any of them.
#pragma once

#include "render/ImageBuffer.h"

#include <string>

namespace pictavo::cli {

struct ThumbnailEngine {
    // Bumped whenever this struct or the types it passes change: the loader refuses another module.
    static constexpr unsigned kVersion = 1;
    static constexpr const char* kEntryName = "pictavo_thumbnail_engine";

    // Converts the drawing at path in this process and paints its first page as the viewer shows it framed
    // by its page rectangle, size pixels on its longer side, opaque. The conversion's images go over
    // channel to the parent, which saves them in imageFolder (worker/child/ParentImageStore.h). False with a
    // message.
    bool (*paintFirstPage)(const std::string& path, int size, int channel, const std::string& imageFolder,
                           render::ImageBuffer& out, std::string& error);
};

// The module's C entry point: its table when version is the one it was built with, else null.
using ThumbnailEngineEntry = const ThumbnailEngine* (*)(unsigned version);

} // namespace pictavo::cli
