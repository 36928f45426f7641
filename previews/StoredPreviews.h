// The pictures of its pages that a drawing carries, as the authoring application drew them: ZIP drawings
// hold previews/pageN.png or metadata/thumbnails/pageN.bmp (about 256 px, the page area); RIFF drawings
// hold one small picture in their display chunk ("DISP", a bitmap without its file header). They are bytes
// of an untrusted file: members and pictures beyond the limits below are refused before they are decoded,
// and anything odd is a problem with a reason, never a crash.
#pragma once

#include "base/RgbaImage.h"

#include <librevenge-stream/librevenge-stream.h>

#include <cstddef>
#include <functional>
#include <string>

namespace pictavo {

// Why a page has no picture to show or compare. Small numbers: they travel from a worker to its parent.
enum class PreviewProblem : unsigned {
    None = 0,     // the picture is there
    Absent = 1,   // the drawing stores none for that page
    Unusable = 2, // stored, but too large, truncated or not an image
};

// What the parent says about a problem (it never shows a worker's own text for it).
const char* describe(PreviewProblem problem);

enum class PreviewFraming {
    Page,      // the page area, as ZIP drawings store it
    Drawing,   // the whole drawing fitted into a square, as the display chunk of RIFF drawings holds it
    Thumbnail, // the drawing's own thumbnail (thumbnail()): its content, as the file is shown in a file
               // manager
};

struct StoredPreview {
    RgbaImage image;
    PreviewFraming framing = PreviewFraming::Page;
    PreviewProblem problem = PreviewProblem::Absent;
    std::string reason; // for the log, when there is a problem
};

// Called with each page picture a reader takes (page 1 for the first), on the thread that runs the
// conversion; the drawing's own thumbnail comes as page 1 framed as PreviewFraming::Thumbnail, before page
// 1's own picture.
using PagePreviewHandler = std::function<void(int page, StoredPreview preview)>;

class StoredPreviews {
  public:
    static constexpr std::size_t kMostMemberBytes = std::size_t(8) << 20;
    static constexpr int kMostSide = 2048;
    static constexpr std::size_t kMostPixels = std::size_t(2048) * 2048;

    // Reads from drawing when asked; the stream must outlive this. Its position is left anywhere.
    explicit StoredPreviews(librevenge::RVNGInputStream& drawing);

    // The picture of a page (1 for the first). A RIFF drawing's display picture is its page 1.
    StoredPreview page(int page) const;
    // The drawing's own thumbnail, what the authoring application shows for the file: the drawing's
    // content fitted into about 256 px (ZIP drawings: previews/thumbnail.png or
    // metadata/thumbnails/thumbnail.bmp), framed as PreviewFraming::Thumbnail. RIFF drawings have none but
    // their display picture (page 1): absent for them.
    StoredPreview thumbnail() const;

  private:
    StoredPreview zipMember(const std::string& png, const std::string& bmp, PreviewFraming framing,
                            const std::string& absent) const;
    StoredPreview riffDisplay() const;

    librevenge::RVNGInputStream& m_drawing;
};

} // namespace pictavo
