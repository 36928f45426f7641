/*
 * Writes printf-style lines to standard error while an atomic switch, on at first, allows it.
 */
#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pictavo {

namespace {
std::atomic<bool> g_enabled{true};
}

void setLoggingEnabled(bool enabled) {
    g_enabled = enabled;
}
bool loggingEnabled() {
    return g_enabled;
}

void logLine(const char* format, ...) {
    if (!g_enabled)
        return;
    char small[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof small) {
        line.assign(small, needed);
    } else if (needed >= 0) {
        // needed leaves out the closing null, so 512 characters already take this path.
        line.resize(needed);
        std::vsnprintf(line.data(), line.size() + 1, format, copy);
    }
    va_end(copy);
    line += '\n';
    // One fwrite per line keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace pictavo
