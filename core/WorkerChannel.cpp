#include "WorkerChannel.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace pictavo {

namespace {

void appendNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t numberAt(const char* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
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
    if (length > maxLength)
        return false;
    payload.resize(length);
    return receiveAll(fd, payload.data(), length);
}

} // namespace pictavo
