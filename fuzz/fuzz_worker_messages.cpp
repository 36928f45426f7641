// What a worker sends its parent: bytes off the socket cut into messages in pieces of any size, each
// message decoded as its type says.
#include "previews/PreviewCheck.h"
#include "worker/wire/WorkerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace pictavo;

namespace {

bool decodeAs(char type, std::string_view payload) {
    switch (type) {
    case worker::kConverted: {
        ConvertedMessage message;
        return decode(payload, message);
    }
    case worker::kPagePreview: {
        PagePreviewMessage message;
        return decode(payload, message);
    }
    case worker::kFailed: {
        FailedMessage message;
        return decode(payload, message);
    }
    case worker::kOutcome: {
        OutcomeMessage message;
        return decode(payload, message);
    }
    case worker::kFonts: {
        FontsMessage message;
        return decode(payload, message);
    }
    case worker::kMetadata: {
        MetadataMessage message;
        return decode(payload, message);
    }
    case worker::kPreviewCheck: {
        PreviewCheck check;
        return decode(payload, check);
    }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks how the bytes arrive (1 to 256 at a time), the second what the request was.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const MessageTypes accepted =
        data[1] & 1 ? parseMessages(data[1] & 2) : exportMessages(data[1] & 2, data[1] & 4);
    data += 2;
    size -= 2;
    MessageAssembler assembler(std::uint64_t(1) << 20, accepted);
    const MessageAssembler::Handler handler = [](char type, std::string_view payload, std::string&) {
        return decodeAs(type, payload);
    };
    std::string error;
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t part = std::min(piece, size - at);
        if (assembler.take(reinterpret_cast<const char*>(data + at), part, handler, error) !=
            MessageAssembler::Verdict::Fine)
            break;
    }
    return 0;
}
