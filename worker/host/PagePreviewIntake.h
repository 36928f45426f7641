// The parent's side of the page pictures a worker sends: each one is checked against what a drawing may
// hold before it is kept. A worker that lies loses only its pictures, never its conversion.
#pragma once

#include "previews/StoredPreviews.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pictavo {

class PagePreviewIntake {
  public:
    // One kPagePreview payload. pageCount is the drawing's once known, else 0. False with reason (for the
    // log) when the message is malformed, names a page out of range, has absurd dimensions or a pixel
    // count that does not match them, or goes beyond the most pictures or bytes one drawing may send; the
    // reason is empty for every picture after the first one too many.
    bool take(std::string_view payload, std::size_t pageCount, int& page, StoredPreview& preview,
              std::string& reason);

  private:
    std::size_t m_count = 0;
    std::uint64_t m_bytes = 0;
};

} // namespace pictavo
