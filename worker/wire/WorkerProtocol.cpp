// Making and reading the messages between a worker and its parent.
#include "worker/wire/WorkerProtocol.h"
#include "worker/wire/Refusal.h"

#include "fonts/FontFamilies.h"
#include "previews/PreviewCheck.h"
#include "previews/StoredPreviews.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace pictavo {

namespace {

// Shifts out the lowest byte first, so the result does not depend on the machine's byte order: 258
// becomes 02 01 and six zero bytes.
void appendNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t numberAt(const char* bytes) {
    std::uint64_t value = 0;
    // The cast through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // otherwise widen to a negative number and set all the bits above it.
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from where it stopped; a signal
        // that interrupts it is no failure.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the peer closed its end. That is a failure even between two messages, since the
        // caller asked for size bytes and got fewer.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Builds a payload field by field. Nothing in the bytes names or separates the fields, so each
// encode must write them in the very order its decode reads them. The text "abc" takes 11 bytes: 8
// for its length, 3 for itself.
class MessageWriter {
  public:
    void number(std::uint64_t value) { appendNumber(m_bytes, value); }
    void text(std::string_view value) {
        appendNumber(m_bytes, value.size());
        m_bytes.append(value);
    }
    std::string take() { return std::move(m_bytes); }

  private:
    std::string m_bytes;
};

// Takes fields off the front of a payload it does not own, so the payload must outlive it. A read
// that fails returns false; the decoders then stop at once, which can leave their message partly
// filled, so a message is only good after decode gave true.
class MessageReader {
  public:
    explicit MessageReader(std::string_view bytes) : m_rest(bytes) {}
    bool number(std::uint64_t& value) {
        if (m_rest.size() < 8)
            return false;
        value = numberAt(m_rest.data());
        m_rest.remove_prefix(8);
        return true;
    }
    bool text(std::string& value) {
        std::uint64_t length = 0;
        // The length is compared with what is left after the length itself was taken off, before
        // anything is copied, so a huge claimed length costs no memory.
        if (!number(length) || length > m_rest.size())
            return false;
        value.assign(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return true;
    }
    // The decoders end with this check so that bytes left over after the last field refuse the
    // payload.
    bool atEnd() const { return m_rest.empty(); }

  private:
    std::string_view m_rest;
};

} // namespace

std::string messageHeader(char type, std::uint64_t length) {
    std::string header(1, type);
    appendNumber(header, length);
    return header;
}

// header must point to at least kMessageHeaderSize readable bytes; nothing is checked here,
// neither the type nor the length.
void readMessageHeader(const char* header, char& type, std::uint64_t& length) {
    type = header[0];
    length = numberAt(header + 1);
}

// A new message type from a worker needs a case here as well as a place in parseMessages or
// exportMessages; MessageAssembler refuses it if either lacks it. When a message gains a field,
// its sum below has to grow with it.
MessageBound messageBound(char type) {
    constexpr std::uint64_t MiB = 1 << 20;
    switch (type) {
    case worker::kImage:
        return {256 * MiB, true};
    case worker::kConverted:
        return {512 * MiB, true};
    case worker::kFailed:
        return {MiB, false};
    case worker::kOutcome:
        return {2 * MiB, false}; // up to a few thousand file names
    case worker::kStreamBytes:
    case worker::kFileBytes:
        return {worker::kChunkBytes, false};
    case worker::kFileStart:
        return {4096, false};
    case worker::kPreviewCheck:
        // 8 bytes for the count, then two numbers of 8 bytes for each page.
        return {8 + 16 * PreviewCheck::kMostPages, false};
    case worker::kFonts: // a family is at most a few hundred bytes once bounded
        return {8 + fonts::kMostFamilies * 1024, false};
    case worker::kMetadata:
        // 16 bytes for the version and the count; each face then has 1024 bytes, its 8-byte length
        // included.
        return {16 + fonts::kMostFamilies * 1024, false};
    case worker::kPagePreview:
        // Four numbers, the length of the pixel text, then 4 bytes for each pixel.
        return {4 * 8 + 8 + std::uint64_t(StoredPreviews::kMostPixels) * 4, false};
    default:
        return {};
    }
}

std::uint64_t largestPayload(char type, std::uint64_t outputLimit) {
    const MessageBound bound = messageBound(type);
    // With an output limit of 100 MiB an image may have 100 MiB, with one of 1 GiB it stays at 256
    // MiB; a failure message may have 1 MiB under both.
    return bound.withinOutputLimit ? std::min(outputLimit, bound.own) : bound.own;
}

std::string encode(const ConvertedMessage& message) {
    MessageWriter writer;
    writer.number(message.pages);
    writer.text(message.text);
    return writer.take();
}

std::string encode(const PagePreviewMessage& message) {
    MessageWriter writer;
    writer.number(message.page);
    writer.number(message.framing);
    writer.number(message.width);
    writer.number(message.height);
    writer.text(message.pixels);
    return writer.take();
}

std::string encode(const FailedMessage& message) {
    MessageWriter writer;
    writer.number(message.code);
    writer.text(message.description);
    return writer.take();
}

std::string encode(const OutcomeMessage& message) {
    MessageWriter writer;
    writer.number(message.converted ? 1 : 0);
    writer.number(message.pages);
    writer.text(message.error);
    writer.number(message.files.size());
    for (const auto& name : message.files)
        writer.text(name);
    return writer.take();
}

bool decode(std::string_view payload, ConvertedMessage& message) {
    MessageReader reader(payload);
    return reader.number(message.pages) && reader.text(message.text) && reader.atEnd();
}

bool decode(std::string_view payload, PagePreviewMessage& message) {
    MessageReader reader(payload);
    return reader.number(message.page) && reader.number(message.framing) && reader.number(message.width) &&
           reader.number(message.height) && reader.text(message.pixels) && reader.atEnd();
}

bool decode(std::string_view payload, FailedMessage& message) {
    MessageReader reader(payload);
    return reader.number(message.code) && reader.text(message.description) && reader.atEnd();
}

bool decode(std::string_view payload, OutcomeMessage& message) {
    MessageReader reader(payload);
    std::uint64_t converted = 0, count = 0;
    // Each name takes at least the 8 bytes of its length, so a count above an eighth of the
    // payload cannot be true and is refused before the loop. The flag must be exactly 0 or 1.
    if (!reader.number(converted) || converted > 1 || !reader.number(message.pages) ||
        !reader.text(message.error) || !reader.number(count) || count > payload.size() / 8)
        return false;
    message.converted = converted == 1;
    message.files.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string name;
        if (!reader.text(name))
            return false;
        message.files.push_back(std::move(name));
    }
    return reader.atEnd();
}

std::string encode(const FontsMessage& message) {
    MessageWriter writer;
    writer.number(message.families.size());
    for (const auto& family : message.families)
        writer.text(family);
    return writer.take();
}

namespace {

// A count of texts, then the texts; false for more than most.
bool readTexts(MessageReader& reader, std::size_t payloadSize, std::uint64_t most,
               std::vector<std::string>& texts) {
    std::uint64_t count = 0;
    // most holds the count to what the caller allows, the second bound to what the payload could
    // hold at 8 bytes or more per text: 80 bytes can never carry more than 10 texts.
    if (!reader.number(count) || count > most || count > payloadSize / 8)
        return false;
    texts.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string text;
        if (!reader.text(text))
            return false;
        texts.push_back(std::move(text));
    }
    return true;
}

} // namespace

bool decode(std::string_view payload, FontsMessage& message) {
    MessageReader reader(payload);
    return readTexts(reader, payload.size(), fonts::kMostFamilies, message.families) && reader.atEnd();
}

std::string encode(const MetadataMessage& message) {
    MessageWriter writer;
    writer.number(message.version);
    writer.number(message.fontsUsed.size());
    for (const auto& face : message.fontsUsed)
        writer.text(face);
    return writer.take();
}

bool decode(std::string_view payload, MetadataMessage& message) {
    MessageReader reader(payload);
    return reader.number(message.version) &&
           readTexts(reader, payload.size(), fonts::kMostFamilies, message.fontsUsed) && reader.atEnd();
}

namespace {

// Similarities travel as whole numbers because the messages have no field for fractions: 0.5 is
// sent as 5000 and read back as 5000 / 10000. Both sides must use the same scale.
constexpr std::uint64_t kWholeSimilarity = 10000;

} // namespace

std::string encode(const PreviewCheck& check) {
    MessageWriter writer;
    writer.number(check.pages.size());
    for (const PageCheck& page : check.pages) {
        writer.number(static_cast<std::uint64_t>(page.comparison));
        writer.number(static_cast<std::uint64_t>(
            std::llround(std::clamp(page.similarity, 0.0, 1.0) * kWholeSimilarity)));
    }
    return writer.take();
}

bool decode(std::string_view payload, PreviewCheck& check) {
    MessageReader reader(payload);
    std::uint64_t count = 0;
    // A page is two numbers, so 16 bytes each; the count is held to that before any page is read.
    if (!reader.number(count) || count > PreviewCheck::kMostPages || count > payload.size() / 16)
        return false;
    check = PreviewCheck{};
    check.ran = true;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t comparison = 0, similarity = 0;
        // The comparison is checked before it is cast, so the enum never holds a number beyond its
        // last known value.
        if (!reader.number(comparison) || comparison > kLastPageComparison || !reader.number(similarity))
            return false;
        check.pages.push_back(
            {static_cast<PageComparison>(comparison),
             static_cast<double>(std::min(similarity, kWholeSimilarity)) / kWholeSimilarity});
    }
    return reader.atEnd();
}

// Header and payload go out in separate sends, so two threads must not write messages to one
// socket at the same time or their bytes would mix. An empty payload sends the header alone.
bool sendMessage(int fd, char type, std::string_view payload) {
    const std::string header = messageHeader(type, payload.size());
    return sendAll(fd, header.data(), header.size()) && sendAll(fd, payload.data(), payload.size());
}

bool receiveMessage(int fd, char& type, std::string& payload, std::uint64_t maxLength) {
    char header[kMessageHeaderSize];
    if (!receiveAll(fd, header, sizeof header))
        return false;
    std::uint64_t length = 0;
    readMessageHeader(header, type, length);
    // Refused before the payload is resized to it. The payload's bytes then stay unread on the
    // socket, so no further message can be read from it after a false.
    if (length > maxLength)
        return false;
    payload.resize(length);
    return receiveAll(fd, payload.data(), length);
}

bool sendStream(int fd, std::string_view bytes) {
    // substr cuts the last chunk to what is left: 2.5 MiB go as 1, 1 and 0.5 MiB. Empty bytes send
    // no message at all.
    for (std::size_t at = 0; at < bytes.size(); at += worker::kChunkBytes)
        if (!sendMessage(fd, worker::kStreamBytes, bytes.substr(at, worker::kChunkBytes)))
            return false;
    return true;
}

bool sendFile(int fd, const std::string& name, int fileFd) {
    if (!sendMessage(fd, worker::kFileStart, name))
        return false;
    // No larger than the file (most are a few kilobytes), and left unfilled: pread writes what is sent.
    struct stat file {};
    // The size is only a hint for the buffer. It is at least 1 because a pread of 0 bytes returns
    // 0, which the loop would take for the end of a file that reports no size but has content.
    // When fstat fails, a full chunk is used.
    const std::size_t size =
        ::fstat(fileFd, &file) == 0 && file.st_size >= 0
            ? std::clamp<std::size_t>(static_cast<std::size_t>(file.st_size), 1, worker::kChunkBytes)
            : worker::kChunkBytes;
    const auto chunk = std::make_unique_for_overwrite<char[]>(size);
    // pread works from its own offset, so the file is sent from its start wherever fileFd stands,
    // and that position is left unchanged. The loop ends at the real end of the file, not at the
    // size fstat gave. No message marks that end; an empty file is its kFileStart alone.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fileFd, chunk.get(), size, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!sendMessage(fd, worker::kFileBytes,
                         std::string_view(chunk.get(), static_cast<std::size_t>(got))))
            return false;
        at += got;
    }
}

MessageTypes parseMessages(bool pagePictures) {
    MessageTypes types{worker::kImage, worker::kConverted, worker::kFailed, worker::kMetadata};
    if (pagePictures)
        types.add(worker::kPagePreview);
    return types;
}

MessageTypes exportMessages(bool stream, bool previewCheck) {
    MessageTypes types{worker::kImage, worker::kOutcome, worker::kFonts};
    // Either stream chunks or files are accepted, not both, so a worker asked for one cannot send
    // the other.
    if (stream)
        types.add(worker::kStreamBytes);
    else
        types.add(worker::kFileStart).add(worker::kFileBytes);
    if (previewCheck)
        types.add(worker::kPreviewCheck);
    return types;
}

// Keeps its place between calls in m_headerBytes and m_payload, so the socket's bytes may be cut
// anywhere: one call can end inside a header, another can complete several messages. Once a
// verdict other than Fine is returned, the rest of bytes is dropped and the place in the stream is
// lost, so no more may be fed in.
MessageAssembler::Verdict MessageAssembler::take(const char* bytes, std::size_t size,
                                                 const Handler& onMessage, std::string& error) {
    while (size > 0) {
        if (m_headerBytes < kMessageHeaderSize) {
            const std::size_t part = std::min(size, kMessageHeaderSize - m_headerBytes);
            std::memcpy(m_header + m_headerBytes, bytes, part);
            m_headerBytes += part;
            bytes += part;
            size -= part;
            // The header is still incomplete and the bytes are used up; the next call goes on
            // filling it.
            if (m_headerBytes < kMessageHeaderSize)
                break;
            readMessageHeader(m_header, m_type, m_length);
            const MessageBound bound = messageBound(m_type);
            if (bound.own == 0 || !m_accepted.contains(m_type)) {
                error = refusalText(Refusal::MakesNoSense);
                return Verdict::Refused;
            }
            // With an output limit of 100 MiB, an image announced at 200 MiB is TooLarge; with a
            // limit of 4 GiB, one of 300 MiB is Refused, as it exceeds its own 256 MiB. error is
            // set only for Refused.
            if (m_length > largestPayload(m_type, m_outputLimit)) {
                // Past the output limit, when that and not the type's own largest is what holds it in.
                if (bound.withinOutputLimit && m_outputLimit <= bound.own)
                    return Verdict::TooLarge;
                error = refusalText(Refusal::LargerThanKind, m_length);
                return Verdict::Refused;
            }
            m_payload.clear();
            // This allocates what the header claims before the bytes have come, which is why it
            // must stay below the size check.
            m_payload.reserve(static_cast<std::size_t>(m_length));
        }
        // Takes no more than this message still lacks; what follows belongs to the next header.
        // For a message of length 0 part is 0, and it goes to the handler at once, even when the
        // header used up the last byte.
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, m_length - m_payload.size()));
        m_payload.append(bytes, part);
        bytes += part;
        size -= part;
        if (m_payload.size() < m_length)
            break;
        // Reset before the handler runs, so the next byte starts a new header. The handler's view
        // of the payload lasts only for the call, because m_payload is used again for the next
        // message.
        m_headerBytes = 0;
        if (!onMessage(m_type, m_payload, error))
            return Verdict::Refused;
    }
    return Verdict::Fine;
}

void PendingReplies::add(char type, std::string_view payload) {
    // Sent bytes are released only once all of them are out; until then a new reply goes behind
    // the unsent rest, which keeps the replies whole and in order.
    if (m_sent == m_bytes.size()) {
        m_bytes.clear();
        m_sent = 0;
    }
    m_bytes += messageHeader(type, payload.size());
    m_bytes.append(payload);
}

bool PendingReplies::sendSome(int fd) {
    while (m_sent < m_bytes.size()) {
        const ssize_t sent =
            ::send(fd, m_bytes.data() + m_sent, m_bytes.size() - m_sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        // A full socket is not a failure: the rest stays queued and m_sent marks where the next
        // call goes on. Other errors mean that nothing more can be sent.
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        m_sent += static_cast<std::size_t>(sent);
    }
    return true;
}

bool sendStatus(int fd, char type, std::int32_t value) {
    char packet[5] = {type};
    // Copied in the machine's own byte order, unlike the numbers in messages; both ends of a
    // status socket run on the same machine.
    std::memcpy(packet + 1, &value, sizeof value);
    ssize_t sent;
    do {
        sent = ::send(fd, packet, sizeof packet, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    // A packet goes whole or not at all. As the send does not wait, a full socket also gives
    // false.
    return sent == static_cast<ssize_t>(sizeof packet);
}

bool receiveStatus(int fd, char& type, std::int32_t& value, int timeoutMilliseconds) {
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
        // An interrupted wait starts again with the full timeout, so signals can make it longer
        // than asked.
        ready = ::poll(&wait, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    // Larger than a status on purpose: a packet socket cuts what does not fit, so with 5 bytes of
    // room a longer packet would look like a valid one.
    char packet[8];
    ssize_t got;
    do {
        got = ::recv(fd, packet, sizeof packet, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got != 5)
        return false;
    type = packet[0];
    std::memcpy(&value, packet + 1, sizeof value);
    return true;
}

bool sendRequest(int fd, const std::vector<std::string>& arguments, const int (&fds)[worker::kRequestFds]) {
    std::string packet;
    for (const auto& argument : arguments) {
        // NUL ends an argument in the packet, so one inside it would reach the server as two
        // arguments. {"a", "bc"} is sent as 5 bytes: a, NUL, b, c, NUL.
        if (argument.find('\0') != std::string::npos)
            return false;
        packet += argument;
        packet += '\0';
    }
    iovec data{packet.data(), packet.size()};
    // The buffer is aligned for the cmsghdr that is written into it. CMSG_SPACE counts the padding
    // after the descriptors, while CMSG_LEN, used for cmsg_len below, does not.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fds);
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t sent;
    do {
        // The kernel gives the receiver its own duplicates, so the sender still owns fds and has
        // to close them itself, whether this succeeds or not.
        sent = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(packet.size());
}

RequestReceived receiveRequest(int fd, std::vector<std::string>& arguments, int (&fds)[worker::kRequestFds]) {
    static constexpr std::size_t kLargest = 1 << 16; // arguments are a few paths and numbers
    std::string packet(kLargest, '\0');
    iovec data{packet.data(), packet.size()};
    // Room for more descriptors than a request has, so that a packet with a few too many is
    // counted and refused with all of them closed; beyond the room the kernel sets MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        // Waits for the next request. MSG_CMSG_CLOEXEC marks the descriptors close-on-exec as they
        // arrive, leaving no moment in which another thread's fork and exec could inherit them.
        got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return RequestReceived::End;
    // From here on the descriptors are open in this process, so they are all gathered before
    // anything is judged; a return before the closing loop below would leak them.
    std::vector<int> received;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len counts the header too; without it, 16 bytes make four descriptors of 4 bytes.
        // They are copied out with memcpy as the data need not be aligned for an int.
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int one;
            std::memcpy(&one, CMSG_DATA(header) + i * sizeof(int), sizeof one);
            received.push_back(one);
        }
    }
    packet.resize(static_cast<std::size_t>(got));
    const bool whole = !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    // The NUL demanded at the end is what lets the split below rely on find: from any start inside
    // the packet there is one still to come.
    if (!whole || received.size() != worker::kRequestFds || packet.empty() || packet.back() != '\0') {
        for (const int one : received)
            ::close(one);
        return RequestReceived::Malformed;
    }
    arguments.clear();
    // Each step moves past one NUL, so empty arguments survive: a, NUL, NUL, b, NUL gives "a", ""
    // and "b".
    for (std::size_t start = 0; start < packet.size();) {
        const std::size_t end = packet.find('\0', start);
        arguments.emplace_back(packet, start, end - start);
        start = end + 1;
    }
    // The order is the sender's and carries the meaning of each descriptor. fds is written only
    // for a good request, so after Malformed or End the caller has nothing to close.
    for (std::size_t i = 0; i < worker::kRequestFds; ++i)
        fds[i] = received[i];
    return RequestReceived::Request;
}

} // namespace pictavo
