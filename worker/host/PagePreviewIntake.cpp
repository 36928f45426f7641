/*
 * Puts each picture through a chain of checks, from the count to the byte total, and writes page
 * and preview only once all have passed. The two running totals live in the object, so one object
 * has to serve all the pictures of a drawing.
 */
#include "worker/host/PagePreviewIntake.h"

#include "worker/wire/WorkerProtocol.h"

namespace pictavo {

bool PagePreviewIntake::take(std::string_view payload, std::size_t pageCount, int& page,
                             StoredPreview& preview, std::string& reason) {
    if (m_count >= worker::kMostPagePreviews) {
        // Said once: a worker that sends without end must not fill the log either.
        reason = m_count++ == worker::kMostPagePreviews
                     ? "more than " + std::to_string(worker::kMostPagePreviews) + " page previews"
                     : std::string();
        return false;
    }
    // Counted before decoding, so a malformed picture uses up the allowance too, though it adds
    // nothing to m_bytes.
    ++m_count;
    PagePreviewMessage message;
    if (!decode(payload, message)) {
        reason = "a malformed page preview";
        return false;
    }
    // While the page count is unknown (0), the picture limit bounds the page number; with 12
    // pages, page 13 is refused.
    const std::uint64_t mostPage = pageCount > 0 ? pageCount : worker::kMostPagePreviews;
    if (message.page < 1 || message.page > mostPage) {
        reason = "a preview of page " + std::to_string(message.page) + ", which the drawing does not have";
        return false;
    }
    if (message.framing > static_cast<std::uint64_t>(PreviewFraming::Thumbnail)) {
        reason = "a preview of an unknown kind";
        return false;
    }
    const auto most = static_cast<std::uint64_t>(StoredPreviews::kMostSide);
    if (message.width < 1 || message.width > most || message.height < 1 || message.height > most) {
        reason = "a page preview of absurd dimensions";
        return false;
    }
    // Four bytes per pixel: 100 by 50 needs exactly 20000. The side check above keeps this product
    // bounded.
    if (message.pixels.size() != message.width * message.height * 4) {
        reason = "a page preview whose bytes do not match its dimensions";
        return false;
    }
    // The subtraction cannot wrap: m_bytes grows only by sizes that passed this test.
    if (message.pixels.size() > worker::kMostPagePreviewBytes - m_bytes) {
        reason = "page previews of more than " + std::to_string(worker::kMostPagePreviewBytes >> 20) + " MiB";
        return false;
    }
    m_bytes += message.pixels.size();
    page = static_cast<int>(message.page);
    preview = StoredPreview{};
    preview.problem = PreviewProblem::None;
    preview.framing = static_cast<PreviewFraming>(message.framing);
    preview.image.width = static_cast<int>(message.width);
    preview.image.height = static_cast<int>(message.height);
    preview.image.pixels.assign(message.pixels.begin(), message.pixels.end());
    return true;
}

} // namespace pictavo
