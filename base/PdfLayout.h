// How a drawing's pages go into a PDF. On its own so that code which only names the choice (the batch
// options, pictavo-convert) does not need the renderer's headers.
#pragma once

namespace pictavo {

enum class PdfLayout {
    Sheet, // the whole document view as one page at its natural size
    Pages, // one page per drawing page, each the size of its shown part (content box or page rectangle)
};

} // namespace pictavo
