// The messages between a conversion worker and the process that started it, over one socket: a type
// byte, an 8-byte little-endian length and that many bytes. Fields inside a message are numbers of
// 8 bytes and texts of a length and their bytes; the reader checks every length against what is there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

namespace worker {
// Worker to parent.
inline constexpr char kImage = 'I';       // image bytes to save in the store; answered with kImageURL
inline constexpr char kConverted = 'X';   // page count, converted text
inline constexpr char kFailed = 'E';      // conversion error code, description
inline constexpr char kStreamBytes = 'O'; // bytes of an output written to a stream
inline constexpr char kOutcome = 'F';     // outcome of a conversion into files
// Parent to worker.
inline constexpr char kImageURL = 'U'; // the saved image's file URL, empty when it could not be saved

// Descriptors the worker is started with.
inline constexpr int kDrawingFd = 3;
inline constexpr int kChannelFd = 4;

// The worker's exit status when an allocation failed under its memory limit.
inline constexpr int kExitOutOfMemory = 86;

// The fork server: its request socket is its descriptor 3. A request is one packet of the worker's
// arguments (each ended by a NUL) with three descriptors: the drawing, the worker's message socket and the
// request's status socket, on which the server reports the child and its end.
inline constexpr int kForkServerFd = 3;
inline constexpr char kLaunched = 'P';     // server to parent: the child's process id
inline constexpr char kLaunchFailed = 'N'; // server to parent: errno of the failed fork
inline constexpr char kEnded = 'S';        // server to parent: the child's wait status
inline constexpr char kKill = 'K';         // parent to server: kill the child now
} // namespace worker

class MessageWriter {
  public:
    void number(std::uint64_t value);
    void text(std::string_view value);
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

class MessageReader {
  public:
    explicit MessageReader(std::string_view bytes) : m_rest(bytes) {}
    bool number(std::uint64_t& value);
    bool text(std::string& value);
    bool atEnd() const { return m_rest.empty(); }

  private:
    std::string_view m_rest;
};

// The header of a message: 9 bytes.
inline constexpr std::size_t kMessageHeaderSize = 9;
std::string messageHeader(char type, std::uint64_t length);
void readMessageHeader(const char* header, char& type, std::uint64_t& length);

// Blocking whole-message send and receive on a descriptor (the worker's side, and replies).
// A send never raises SIGPIPE: a peer that is gone gives false.
bool sendMessage(int fd, char type, std::string_view payload);
bool receiveMessage(int fd, char& type, std::string& payload, std::uint64_t maxLength);

// The fork server's packets (sockets of type SOCK_SEQPACKET). A status is a type and a 32-bit number.
bool sendStatus(int fd, char type, std::int32_t value);
// False when the peer is gone or sent something else than a status.
bool receiveStatus(int fd, char& type, std::int32_t& value);
// A request: the arguments and exactly three descriptors.
bool sendRequest(int fd, const std::vector<std::string>& arguments, const int (&fds)[3]);
// Result of receiveRequest: a request (fds then belong to the caller), a malformed packet (dropped with
// its descriptors), or the end of the requests (the parent closed its side, or the socket failed).
enum class RequestReceived { Request, Malformed, End };
RequestReceived receiveRequest(int fd, std::vector<std::string>& arguments, int (&fds)[3]);

} // namespace pictavo
