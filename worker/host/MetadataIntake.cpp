/*
 * Decodes the payload into a local message and writes to the caller's metadata only after the last
 * check that can refuse it.
 */
#include "worker/host/MetadataIntake.h"

#include "fonts/FontFamilies.h"
#include "worker/wire/WorkerProtocol.h"

namespace pictavo {

bool takeMetadata(std::string_view payload, DrawingMetadata& metadata, std::string& reason) {
    MetadataMessage message;
    if (!decode(payload, message)) {
        reason = "a malformed description of the file";
        return false;
    }
    // Compared before the narrowing to int, which could turn a huge value into a plausible
    // version.
    if (message.version > static_cast<std::uint64_t>(DrawingMetadata::kMostVersion)) {
        reason = "a file version of " + std::to_string(message.version) + ", which no CorelDRAW has";
        return false;
    }
    metadata.version = static_cast<int>(message.version);
    metadata.fontsUsed = fonts::boundedFamilies(message.fontsUsed);
    return true;
}

} // namespace pictavo
