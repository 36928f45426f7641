// What the thumbnailer takes from its child, which reads the drawing: the images the child's conversion
// sends, saved here in the image store for the child to read, and the thumbnail's PNG bytes, kept.
#pragma once

#include "worker/wire/WorkerProtocol.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pictavo {

class ThumbnailMessages {
  public:
    explicit ThumbnailMessages(std::size_t mostPngBytes) : m_mostPngBytes(mostPngBytes) {}

    // One message of the child (ForkedChild::Handler): false with refusal set for one that makes no
    // sense, one image too many, or PNG bytes beyond the bound.
    bool take(char type, std::string_view payload, PendingReplies& replies, std::string& refusal);

    const std::string& png() const { return m_png; }

  private:
    std::size_t m_mostPngBytes;
    std::size_t m_images = 0;
    std::string m_png;
};

} // namespace pictavo
