// The thumbnailer's intake of its child's messages (ThumbnailMessages.h).
#include "worker/host/ThumbnailMessages.h"
#include "worker/wire/Refusal.h"

#include "core/TMPManager.h"

#include <optional>

namespace pictavo {

bool ThumbnailMessages::take(char type, std::string_view payload, PendingReplies& replies,
                             std::string& refusal) {
    if (type == worker::kImage) {
        if (++m_images > worker::kMostImages) {
            refusal = refusalText(Refusal::TooManyImages);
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
            refusal = refusalText(Refusal::MoreThanPng, m_mostPngBytes);
            return false;
        }
        m_png.append(payload);
        return true;
    }
    refusal = refusalText(Refusal::MakesNoSense);
    return false;
}

} // namespace pictavo
