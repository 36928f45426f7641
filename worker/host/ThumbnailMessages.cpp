// The thumbnailer's intake of its child's messages (ThumbnailMessages.h).
#include "worker/host/ThumbnailMessages.h"

#include "core/TMPManager.h"

#include <optional>

namespace pictavo::cli {

bool ThumbnailMessages::take(char type, std::string_view payload, PendingReplies& replies,
                             std::string& refusal) {
    if (type == worker::kImage) {
        if (++m_images > worker::kMostImages) {
            refusal = "the drawing has more than " + std::to_string(worker::kMostImages) + " images";
            return false;
        }
        // Saved only when it is a kind of image the converter keeps (the store checks).
        std::optional<std::string> url;
        if (!payload.empty())
            url = TMPManager::sharedManager().saveImage(
                reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
        replies.add(worker::kImageURL, url ? *url : std::string());
        return true;
    }
    if (type == worker::kStreamBytes) {
        if (m_png.size() + payload.size() > m_mostPngBytes) {
            refusal = "the reader gave back more than " + std::to_string(m_mostPngBytes >> 20) + " MiB";
            return false;
        }
        m_png.append(payload);
        return true;
    }
    refusal = "the reader sent a message that makes no sense";
    return false;
}

} // namespace pictavo::cli
