/*
 * Carries two kinds of traffic over sockets. Conversion messages travel on a byte stream: a 9-byte
 * header gives type and length, then the payload follows, and MessageWriter and MessageReader pack
 * and unpack the fields inside it. The fork server's statuses and requests are single packets,
 * where one send matches one receive and the packet's size is part of the check. Calls block and
 * are repeated when a signal interrupts them. After a failed receiveMessage the stream may stand
 * in the middle of a message, so it cannot be read further.
 */
#include "WorkerChannel.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace pictavo {

namespace {

// Least significant byte first, whatever the machine's order: 258 becomes 02 01 and six zero
// bytes.
void appendNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t numberAt(const char* bytes) {
    std::uint64_t value = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
    // the higher bits.
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A stream socket may take only part of the data, so the loop goes on from where the send
        // stopped.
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
        // Zero means that the peer closed its side; even with part of the data read, that is a
        // failure.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

void MessageWriter::number(std::uint64_t value) {
    appendNumber(m_bytes, value);
}

void MessageWriter::text(std::string_view value) {
    appendNumber(m_bytes, value.size());
    m_bytes.append(value);
}

bool MessageReader::number(std::uint64_t& value) {
    if (m_rest.size() < 8)
        return false;
    value = numberAt(m_rest.data());
    m_rest.remove_prefix(8);
    return true;
}

// The length is compared with what is left before anything is copied. On a false length its 8
// bytes are already consumed, so a reader that failed is not to be used again.
bool MessageReader::text(std::string& value) {
    std::uint64_t length = 0;
    if (!number(length) || length > m_rest.size())
        return false;
    value.assign(m_rest.substr(0, length));
    m_rest.remove_prefix(length);
    return true;
}

std::string messageHeader(char type, std::uint64_t length) {
    std::string header(1, type);
    appendNumber(header, length);
    return header;
}

void readMessageHeader(const char* header, char& type, std::uint64_t& length) {
    type = header[0];
    length = numberAt(header + 1);
}

// Header and payload go out in separate sends with no lock, so two threads must not send on the
// same descriptor at once.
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
    // Tested before the resize, so that the peer's number alone cannot make this process allocate
    // without bound.
    if (length > maxLength)
        return false;
    payload.resize(length);
    return receiveAll(fd, payload.data(), length);
}

bool sendStatus(int fd, char type, std::int32_t value) {
    char packet[5] = {type};
    // The number goes in the machine's own byte order, as both ends run on the same machine.
    std::memcpy(packet + 1, &value, sizeof value);
    ssize_t sent;
    do {
        sent = ::send(fd, packet, sizeof packet, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof packet);
}

bool receiveStatus(int fd, char& type, std::int32_t& value) {
    // Larger than the 5 bytes of a status, so that a longer packet shows its excess and is refused
    // instead of being cut to fit.
    char packet[8];
    ssize_t got;
    do {
        got = ::recv(fd, packet, sizeof packet, 0);
    } while (got < 0 && errno == EINTR);
    if (got != 5)
        return false;
    type = packet[0];
    std::memcpy(&value, packet + 1, sizeof value);
    return true;
}

bool sendRequest(int fd, const std::vector<std::string>& arguments, const int (&fds)[3]) {
    std::string packet;
    for (const auto& argument : arguments) {
        // A NUL inside an argument would be read as its end and split it in two at the receiver.
        // "parse" and "/tmp" travel as 11 bytes, each with its NUL.
        if (argument.find('\0') != std::string::npos)
            return false;
        packet += argument;
        packet += '\0';
    }
    iovec data{packet.data(), packet.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    // The length leaves out the trailing padding that CMSG_SPACE includes; the receiver works out
    // the number of descriptors from it.
    header->cmsg_len = CMSG_LEN(sizeof fds);
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t sent;
    do {
        sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(packet.size());
}

RequestReceived receiveRequest(int fd, std::vector<std::string>& arguments, int (&fds)[3]) {
    static constexpr std::size_t kLargest = 1 << 16; // arguments are a few paths and numbers
    std::string packet(kLargest, '\0');
    iovec data{packet.data(), packet.size()};
    // Has room for more than the three descriptors expected, so that a few too many still arrive
    // and can be closed; beyond the room, MSG_CTRUNC marks the packet as cut.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return RequestReceived::End;
    // Received descriptors are already open in this process, so they are collected before the
    // packet is judged: a refusal must close each of them or they would leak.
    std::vector<int> received;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int one;
            std::memcpy(&one, CMSG_DATA(header) + i * sizeof(int), sizeof one);
            received.push_back(one);
        }
    }
    packet.resize(static_cast<std::size_t>(got));
    const bool whole = !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    // Requiring a final NUL also guarantees that each find in the splitting loop below succeeds.
    if (!whole || received.size() != 3 || packet.empty() || packet.back() != '\0') {
        for (const int one : received)
            ::close(one);
        return RequestReceived::Malformed;
    }
    arguments.clear();
    for (std::size_t start = 0; start < packet.size();) {
        const std::size_t end = packet.find('\0', start);
        arguments.emplace_back(packet, start, end - start);
        start = end + 1;
    }
    for (int i = 0; i < 3; ++i)
        fds[i] = received[static_cast<std::size_t>(i)];
    return RequestReceived::Request;
}

} // namespace pictavo
