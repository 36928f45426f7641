// The parent's reading of a worker's messages: each is judged at its header. Past its type's own largest
// it is refused; past the output limit, for the types the output limit holds in (images and converted
// text), the drawing gave back too much. Which of the two is decided by the type, never by its largest
// happening to be the output limit.
#include "worker/wire/Refusal.h"
#include "worker/wire/WorkerProtocol.h"

#include <gtest/gtest.h>

#include <string>

using namespace pictavo;

namespace {

constexpr std::uint64_t MiB = 1 << 20;

struct Taken {
    MessageAssembler::Verdict verdict;
    std::string error;
    int messages = 0;
};

// Every type a worker sends, whatever its request.
const MessageTypes kEveryType{worker::kImage,       worker::kConverted,    worker::kFailed,
                              worker::kStreamBytes, worker::kFileStart,    worker::kFileBytes,
                              worker::kOutcome,     worker::kPreviewCheck, worker::kPagePreview,
                              worker::kFonts,       worker::kMetadata};

// What the assembler makes of a header of type and length followed by payload.
Taken take(std::uint64_t outputLimit, char type, std::uint64_t length, const std::string& payload = {},
           const MessageTypes& accepted = kEveryType) {
    MessageAssembler assembler(outputLimit, accepted);
    Taken taken{};
    const std::string bytes = messageHeader(type, length) + payload;
    taken.verdict = assembler.take(
        bytes.data(), bytes.size(),
        [&](char, std::string_view, std::string&) { return ++taken.messages, true; }, taken.error);
    return taken;
}

std::string largerThanItsKind(std::uint64_t length) {
    return refusalText(Refusal::LargerThanKind, length);
}

} // namespace

TEST(MessageAssembler, PastTheOutputLimitOnlyImagesAndTextAreTooLarge) {
    for (const char type : {worker::kImage, worker::kConverted}) {
        SCOPED_TRACE(type);
        const Taken taken = take(MiB, type, MiB + 1);
        EXPECT_EQ(taken.verdict, MessageAssembler::Verdict::TooLarge);
        EXPECT_EQ(taken.error, "");
    }
    // Types whose own largest is the output limit here: still only too large for their kind.
    const struct {
        char type;
        std::uint64_t largest;
    } cases[] = {
        {worker::kFailed, MiB},      {worker::kStreamBytes, MiB}, {worker::kFileBytes, MiB},
        {worker::kOutcome, 2 * MiB}, {worker::kFileStart, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Taken taken = take(c.largest, c.type, c.largest + 1);
        EXPECT_EQ(taken.verdict, MessageAssembler::Verdict::Refused);
        EXPECT_EQ(taken.error, largerThanItsKind(c.largest + 1));
    }
}

TEST(MessageAssembler, AnImageOrTextPastItsOwnLargestIsRefused) {
    const Taken image = take(4096 * MiB, worker::kImage, 256 * MiB + 1);
    EXPECT_EQ(image.verdict, MessageAssembler::Verdict::Refused);
    EXPECT_EQ(image.error, largerThanItsKind(256 * MiB + 1));
    const Taken text = take(4096 * MiB, worker::kConverted, 512 * MiB + 1);
    EXPECT_EQ(text.verdict, MessageAssembler::Verdict::Refused);
    EXPECT_EQ(text.error, largerThanItsKind(512 * MiB + 1));
}

TEST(MessageAssembler, MessagesAtTheirLargestAreTakenAndUnknownTypesRefused) {
    const Taken name = take(4096, worker::kFileStart, 4096, std::string(4096, 'x'));
    EXPECT_EQ(name.verdict, MessageAssembler::Verdict::Fine);
    EXPECT_EQ(name.messages, 1);
    const Taken unknown = take(MiB, 'Z', 0);
    EXPECT_EQ(unknown.verdict, MessageAssembler::Verdict::Refused);
    EXPECT_EQ(unknown.error, refusalText(Refusal::MakesNoSense));
    EXPECT_EQ(unknown.messages, 0);
}

// A request's assembler refuses, at the header, every type that request cannot produce: an export never
// keeps a converted text, a parse never an export's files, and page pictures come only when asked for.
TEST(MessageAssembler, TypesTheRequestCannotProduceAreRefusedAtTheirHeader) {
    const struct {
        const char* request;
        MessageTypes accepted;
        char type;
        bool taken;
    } cases[] = {
        {"export into files", exportMessages(false, false), worker::kConverted, false},
        {"export into files", exportMessages(false, false), worker::kStreamBytes, false},
        {"export into files", exportMessages(false, false), worker::kPreviewCheck, false},
        {"export into files", exportMessages(false, false), worker::kFileBytes, true},
        {"checked export", exportMessages(false, true), worker::kPreviewCheck, true},
        {"export onto a stream", exportMessages(true, false), worker::kFileStart, false},
        {"export onto a stream", exportMessages(true, false), worker::kStreamBytes, true},
        {"parse", parseMessages(false), worker::kOutcome, false},
        {"parse", parseMessages(false), worker::kPagePreview, false},
        {"parse", parseMessages(false), worker::kConverted, true},
        {"parse with pictures", parseMessages(true), worker::kPagePreview, true},
        {"parse", parseMessages(false), worker::kMetadata, true},
        {"parse", parseMessages(false), worker::kFonts, false},
        {"export into files", exportMessages(false, false), worker::kFonts, true},
        {"export into files", exportMessages(false, false), worker::kMetadata, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + ", type " + c.type);
        // A header that announces far more than the payload sent: refused before anything is kept.
        const Taken taken = take(512 * MiB, c.type, 16, std::string(16, '\0'), c.accepted);
        if (c.taken) {
            EXPECT_NE(taken.error, refusalText(Refusal::MakesNoSense));
        } else {
            EXPECT_EQ(taken.verdict, MessageAssembler::Verdict::Refused);
            EXPECT_EQ(taken.error, refusalText(Refusal::MakesNoSense));
            EXPECT_EQ(taken.messages, 0);
        }
    }
}
