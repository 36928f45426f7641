/*
 * Rewrites one terminal line whole at each event. The public calls take the mutex and hold it
 * until the output is flushed, so that lines from several workers never mix.
 */
#include "cli/ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace pictavo::cli {

namespace {
int terminalWidth(std::FILE* out) {
    winsize size{};
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
    return 80;
}
} // namespace

ProgressBar::ProgressBar(std::FILE* out, std::size_t total) : m_out(out), m_total(total) {}

void ProgressBar::started(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_current = name;
    draw();
}

void ProgressBar::finished(bool converted) {
    std::lock_guard lock(m_mutex);
    ++m_done;
    if (!converted)
        ++m_failed;
    draw();
}

void ProgressBar::clear() {
    std::lock_guard lock(m_mutex);
    std::fprintf(m_out, "\r\033[K");
    std::fflush(m_out);
}

// Needs m_mutex held by the caller.
void ProgressBar::draw() {
    constexpr int kBarWidth = 24;
    // Rounds down: 3 of 10 done gives 24 * 3 / 10 = 7 marks and 17 dashes. A total of zero shows a
    // full bar.
    const int filled = m_total ? static_cast<int>(kBarWidth * m_done / m_total) : kBarWidth;
    std::string line = "[";
    line.append(filled, '#');
    line.append(kBarWidth - filled, '-');
    line += "] " + std::to_string(m_done) + "/" + std::to_string(m_total);
    if (m_failed)
        line += " (" + std::to_string(m_failed) + " failed)";
    if (m_done < m_total && !m_current.empty())
        line += "  " + m_current;
    // One column stays free: a line that wrapped would leave its first row behind at the next
    // redraw.
    const std::size_t width = static_cast<std::size_t>(terminalWidth(m_out) - 1);
    if (line.size() > width)
        line.resize(width);
    std::fprintf(m_out, "\r\033[K%s", line.c_str());
    std::fflush(m_out);
}

} // namespace pictavo::cli
