// The messages between a conversion worker and the process that started it, over one socket: a type
// byte, an 8-byte little-endian length and that many bytes. Fields inside a message are numbers of
// 8 bytes and texts of a length and their bytes; the reader checks every length against what is there.
// Every message is made and read here, on both sides. The parent trusts none of them: each type has a
// largest size, checked at its header before any byte of it is kept.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

struct PreviewCheck;

namespace worker {
// Worker to parent.
inline constexpr char kImage = 'I';       // image bytes to save in the store; answered with kImageURL
inline constexpr char kConverted = 'X';   // page count, converted text
inline constexpr char kFailed = 'E';      // conversion error code, description
inline constexpr char kStreamBytes = 'O'; // a chunk of an output written to a stream
inline constexpr char kFileStart = 'N';   // a file of an export: its name; its bytes follow as kFileBytes
inline constexpr char kFileBytes = 'B';   // a chunk of the file last started
inline constexpr char kOutcome = 'F';     // outcome of a conversion into files
// The pages of a conversion against the drawing's own pictures of them (previews/PreviewCheck.h), before
// kOutcome.
inline constexpr char kPreviewCheck = 'C';
inline constexpr char kPagePreview = 'V'; // the drawing's own picture of a page (PagePreviewMessage)
// The font families the converted drawing sets its text in (FontsMessage), before kOutcome.
inline constexpr char kFonts = 'T';
// What the drawing file says of itself (MetadataMessage), after kConverted.
inline constexpr char kMetadata = 'M';
// Parent to worker.
inline constexpr char kImageURL = 'U'; // the saved image's file URL, empty when it was not saved

// Descriptors the worker is started with (its standard error, 2, is a pipe the parent reads).
inline constexpr int kDrawingFd = 3;
inline constexpr int kChannelFd = 4;

// The worker's exit status when an allocation failed under its memory limit.
inline constexpr int kExitOutOfMemory = 86;
// The worker's exit status when its sandbox refused a system call it had to make; before it ends it writes
// "pictavo-worker: " kRefusedCallWords " N" on standard error, N being the call's number.
inline constexpr int kExitRefusedCall = 87;
inline constexpr const char* kRefusedCallWords = "the sandbox refused system call";

// The most images one drawing may send (empty ones count too): more fail the drawing.
inline constexpr std::size_t kMostImages = 10000;
// The most page pictures one drawing may send, and their most bytes together: more are ignored.
inline constexpr std::size_t kMostPagePreviews = 1000;
inline constexpr std::size_t kMostPagePreviewBytes = std::size_t(64) << 20;
// Bytes of a file or a stream go in chunks of at most this many.
inline constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// The fork server: its request socket is its descriptor 3. A request is one packet of the worker's
// arguments (each ended by a NUL) with four descriptors: the drawing, the worker's message socket, the
// request's status socket, on which the server reports the child and its end, and the worker's standard
// error.
inline constexpr int kForkServerFd = 3;
inline constexpr std::size_t kRequestFds = 4;
inline constexpr char kLaunched = 'P';     // server to parent: the child's process id
inline constexpr char kLaunchFailed = 'N'; // server to parent: errno of the failed fork
inline constexpr char kEnded = 'S';        // server to parent: the child's wait status
inline constexpr char kKill = 'K';         // parent to server: kill the child now
} // namespace worker

// The header of a message: 9 bytes.
inline constexpr std::size_t kMessageHeaderSize = 9;
std::string messageHeader(char type, std::uint64_t length);
void readMessageHeader(const char* header, char& type, std::uint64_t& length);

// How large a message of one type from a worker may be. The drawing's images and converted text are also
// part of the worker's output: such a message is at most the output limit too, and one past that limit
// is the drawing's output being too large rather than a message that makes no sense. (A file or a stream
// goes in chunks: each is held to its own largest, their total to the output limit as they come.)
struct MessageBound {
    std::uint64_t own = 0;          // the type's own largest; 0 for a type a worker never sends
    bool withinOutputLimit = false; // at most the output limit as well
};
MessageBound messageBound(char type);

// The largest payload the parent takes in a message of type from a worker whose output may be
// outputLimit bytes; 0 for a type a worker never sends (refused at its header).
std::uint64_t largestPayload(char type, std::uint64_t outputLimit);

// The messages with fields, as both sides see them.
struct ConvertedMessage {
    std::uint64_t pages = 0;
    std::string text;
};
struct FailedMessage {
    std::uint64_t code = 0;
    std::string description;
};
struct OutcomeMessage {
    bool converted = false;
    std::uint64_t pages = 0;
    std::string error;
    std::vector<std::string> files; // names of the files sent, the main output first
};
// The families a converted drawing names, each a text; at most fonts::kMostFamilies of them.
struct FontsMessage {
    std::vector<std::string> families;
};
// The version a drawing file names and the faces it lists (core/DrawingMetadata.h); at most
// fonts::kMostFamilies faces.
struct MetadataMessage {
    std::uint64_t version = 0;
    std::vector<std::string> fontsUsed;
};
// A stored page picture as RGBA bytes (RgbaImage), for the parent to show; framing is a PreviewFraming.
struct PagePreviewMessage {
    std::uint64_t page = 0; // 1 for the first
    std::uint64_t framing = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::string pixels;
};
std::string encode(const ConvertedMessage& message);
std::string encode(const PagePreviewMessage& message);
std::string encode(const FailedMessage& message);
std::string encode(const OutcomeMessage& message);
std::string encode(const FontsMessage& message);
std::string encode(const MetadataMessage& message);
// False when the payload is not one whole message of that kind.
bool decode(std::string_view payload, ConvertedMessage& message);
bool decode(std::string_view payload, PagePreviewMessage& message);
bool decode(std::string_view payload, FailedMessage& message);
bool decode(std::string_view payload, OutcomeMessage& message);
// Also false for more families than fonts::kMostFamilies; the names are still the worker's own, to be
// bounded (fonts::boundedFamilies) before use.
bool decode(std::string_view payload, FontsMessage& message);
// Also false for more faces than fonts::kMostFamilies; the version and the names are the worker's own.
bool decode(std::string_view payload, MetadataMessage& message);
// Each page's comparison as its number and its similarity in ten-thousandths. The decoded check has ran
// set; a similarity beyond 1 is taken as 1, an unknown comparison or too many pages refuse the message.
std::string encode(const PreviewCheck& check);
bool decode(std::string_view payload, PreviewCheck& check);

// Blocking whole-message send and receive on a descriptor (the worker's side).
// A send never raises SIGPIPE: a peer that is gone gives false.
bool sendMessage(int fd, char type, std::string_view payload);
bool receiveMessage(int fd, char& type, std::string& payload, std::uint64_t maxLength);
// Bytes as kStreamBytes chunks.
bool sendStream(int fd, std::string_view bytes);
// A file: kFileStart with its name, then what fileFd holds from its start, as kFileBytes chunks.
bool sendFile(int fd, const std::string& name, int fileFd);

// The message types one request can produce. Any other is refused at its header, before the parent keeps
// a byte of it: an export never buffers a converted text, a parse never an export's files.
class MessageTypes {
  public:
    MessageTypes(std::initializer_list<char> types) {
        for (const char type : types)
            add(type);
    }
    MessageTypes& add(char type) {
        m_types.set(static_cast<unsigned char>(type));
        return *this;
    }
    bool contains(char type) const { return m_types.test(static_cast<unsigned char>(type)); }

  private:
    std::bitset<256> m_types;
};
// What a parse sends (its drawing's metadata, page pictures only when they were asked for), what an export
// sends (onto a stream or into files, its fonts, a check only when one was asked for).
MessageTypes parseMessages(bool pagePictures);
MessageTypes exportMessages(bool stream, bool previewCheck);

// The parent's side: bytes as they come off the socket, cut into messages. Holds at most one message's
// payload, whose size was checked at its header, and only of the types it accepts.
class MessageAssembler {
  public:
    enum class Verdict { Fine, TooLarge, Refused };
    // Called for each whole message; false with error set stops the worker.
    using Handler = std::function<bool(char type, std::string_view payload, std::string& error)>;

    MessageAssembler(std::uint64_t outputLimit, MessageTypes accepted)
        : m_outputLimit(outputLimit), m_accepted(accepted) {}
    Verdict take(const char* bytes, std::size_t size, const Handler& onMessage, std::string& error);

  private:
    std::uint64_t m_outputLimit;
    MessageTypes m_accepted;
    char m_header[kMessageHeaderSize] = {};
    std::size_t m_headerBytes = 0;
    char m_type = 0;
    std::uint64_t m_length = 0;
    std::string m_payload;
};

// A reply waiting to go out, written only as far as the socket takes it without blocking.
class PendingReplies {
  public:
    void add(char type, std::string_view payload);
    bool empty() const { return m_sent == m_bytes.size(); }
    std::size_t size() const { return m_bytes.size() - m_sent; }
    // False when the peer is gone.
    bool sendSome(int fd);

  private:
    std::string m_bytes;
    std::size_t m_sent = 0;
};

// The fork server's packets (sockets of type SOCK_SEQPACKET). A status is a type and a 32-bit number.
bool sendStatus(int fd, char type, std::int32_t value);
// False when the peer is gone or sent something else than a status. A negative timeout waits for ever.
bool receiveStatus(int fd, char& type, std::int32_t& value, int timeoutMilliseconds = -1);
// A request: the arguments and exactly kRequestFds descriptors. Never waits: a server that takes no more
// requests gives false.
bool sendRequest(int fd, const std::vector<std::string>& arguments, const int (&fds)[worker::kRequestFds]);
// Result of receiveRequest: a request (fds then belong to the caller), a malformed packet (dropped with
// its descriptors), or the end of the requests (the parent closed its side, or the socket failed).
enum class RequestReceived { Request, Malformed, End };
RequestReceived receiveRequest(int fd, std::vector<std::string>& arguments, int (&fds)[worker::kRequestFds]);

} // namespace pictavo
