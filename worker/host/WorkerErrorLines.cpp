/*
 * Turns the bytes of a worker's pipe into lines on this process's standard error. readFrom drains
 * the descriptor, take holds the bytes to the budget and cuts them into lines, and passOn looks
 * for a refused call before printing the line. finish belongs last, as it flushes an unterminated
 * line and reports the dropped bytes.
 */
#include "worker/host/WorkerErrorLines.h"

#include "base/PrintableText.h"
#include "worker/wire/WorkerProtocol.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pictavo {

void WorkerErrorLines::readFrom(int fd) {
    char chunk[8192];
    while (m_open) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing to read for now, but the writing end is still open, so m_open stays true.
        if (got < 0 && errno == EAGAIN)
            return;
        if (got <= 0) {
            m_open = false;
            return;
        }
        take(chunk, static_cast<std::size_t>(got));
    }
}

void WorkerErrorLines::take(const char* bytes, std::size_t size) {
    // m_taken never passes kMostBytes, so the subtraction cannot wrap: with 65000 taken, a chunk
    // of 1000 keeps 536 and drops 464.
    const std::size_t kept = std::min(size, kMostBytes - m_taken);
    m_taken += kept;
    m_dropped += size - kept;
    for (std::size_t i = 0; i < kept; ++i) {
        if (bytes[i] == '\n') {
            passOn();
            continue;
        }
        m_line += bytes[i];
        if (m_line.size() >= kLongestLine)
            passOn();
    }
}

void WorkerErrorLines::passOn() {
    const std::string refused = std::string("pictavo-worker: ") + worker::kRefusedCallWords + " ";
    // The first valid number stands; at most four digits are accepted, so stoi cannot overflow.
    if (m_refusedCall < 0 && m_line.starts_with(refused)) {
        const std::string number = m_line.substr(refused.size());
        if (!number.empty() && number.size() <= 4 &&
            number.find_first_not_of("0123456789") == std::string::npos)
            m_refusedCall = std::stoi(number);
    }
    const std::string line = printableText(m_line, kLongestLine);
    m_line.clear();
    std::fprintf(stderr, "%s\n", line.c_str());
}

void WorkerErrorLines::finish() {
    if (!m_line.empty())
        passOn();
    if (m_dropped > 0)
        std::fprintf(stderr, "pictavo: worker %d wrote %zu more bytes of messages, not shown\n",
                     static_cast<int>(m_worker), m_dropped);
    m_dropped = 0;
    std::fflush(stderr);
}

} // namespace pictavo
