/*
 * Gives the image store a function that sends an image's bytes over the channel, waits for the
 * answer and returns the URL in it, or ends the process when the exchange fails.
 */
#include "worker/child/ParentImageStore.h"

#include "core/TMPManager.h"
#include "worker/wire/WorkerProtocol.h"

#include <optional>
#include <string_view>
#include <unistd.h>

namespace pictavo {

namespace {

bool sendImage(int channel, const unsigned char* bytes, std::size_t length, std::optional<std::string>& url) {
    std::string_view data(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    char type = 0;
    std::string reply;
    if (!sendMessage(channel, worker::kImage, data) || !receiveMessage(channel, type, reply, 1 << 20) ||
        type != worker::kImageURL)
        return false;
    // An empty answer is still a completed exchange: the image gets no URL and the process goes
    // on.
    url = reply.empty() ? std::nullopt : std::optional<std::string>(reply);
    return true;
}

} // namespace

void useParentImageStore(int channel, const std::string& folder, int lostStatus) {
    TMPManager::useRemoteStore(folder, [channel, lostStatus](const unsigned char* bytes, std::size_t length) {
        std::optional<std::string> url;
        if (!sendImage(channel, bytes, length, url))
            _exit(lostStatus);
        return url;
    });
}

} // namespace pictavo
