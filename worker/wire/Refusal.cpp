/*
 * Turns a refusal's reason, with the figure or name it needs, into the text people read. The texts
 * carry no common prefix; callers such as runError put it in front.
 */
#include "worker/wire/Refusal.h"

#include "worker/wire/WorkerLimits.h"
#include "worker/wire/WorkerProtocol.h"

namespace pictavo {

std::string refusalText(Refusal reason, std::uint64_t number, const std::string& name) {
    switch (reason) {
    // Shares the return below the switch with values outside the enum. Without a default case, a
    // compiler that warns about switches can point out a new reason that has no text.
    case Refusal::MakesNoSense:
        break;
    case Refusal::LargerThanKind:
        return "the reader sent a message larger than its kind may be (" + std::to_string(number) + " bytes)";
    case Refusal::MoreThanOutput:
        return "gave back more than " + WorkerLimits::sizeText(number);
    case Refusal::TooManyImages:
        return "the drawing has more than " + std::to_string(worker::kMostImages) + " images";
    case Refusal::ImagesNotTaken:
        return "the reader's images could not be taken";
    case Refusal::TooManyFiles:
        return "the reader reported more than " + std::to_string(number) + " files";
    case Refusal::CheckBeyondPages:
        return "the reader sent a check of pages it did not convert";
    case Refusal::NoResult:
        return "the reader ended without a result";
    case Refusal::FileNotWritten:
        return "The reader reported a file it did not write";
    case Refusal::NoOutput:
        return "The reader reported no output";
    case Refusal::MoreThanPng:
        // Shifting by 20 divides by 1048576 and rounds down: 3145728 bytes read as 3 MiB.
        return "the reader gave back more than " + std::to_string(number >> 20) + " MiB";
    case Refusal::FileNotAskedFor:
        return "the reader reported a file it was not asked for: \"" + name + "\"";
    }
    return "the reader sent a message that makes no sense";
}

} // namespace pictavo
