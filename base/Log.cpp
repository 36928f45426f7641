/*
 * Turns a printf-style message into one string and passes it to an observer, then to standard
 * error. Two atomic flags are read first, so a line wanted by neither costs no formatting and no
 * lock. The observer runs with its mutex held, so it must not log or replace itself.
 */
#include "base/Log.h"
#include "base/LogObserver.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace pictavo {

namespace {
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_observed{false};
std::mutex g_observerMutex;
std::function<void(const std::string&)> g_observer; // under g_observerMutex
} // namespace

void setLogObserver(std::function<void(const std::string& line)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observed = static_cast<bool>(observer);
    g_observer = std::move(observer);
}

void setLoggingEnabled(bool enabled) {
    g_enabled = enabled;
}
bool loggingEnabled() {
    return g_enabled;
}

void logLine(const char* format, ...) {
    if (!g_enabled && !g_observed)
        return;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args; a second pass for a long line needs its own copy.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    // needed leaves out the terminator: 511 characters still fit, 512 take the second pass.
    if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof small) {
        line.assign(small, needed);
    } else if (needed >= 0) {
        line.resize(needed);
        std::vsnprintf(line.data(), line.size() + 1, format, copy);
    }
    va_end(copy);
    if (g_observed) {
        std::lock_guard lock(g_observerMutex);
        if (g_observer)
            g_observer(line);
    }
    if (!g_enabled)
        return;
    line += '\n';
    // One fwrite per line keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace pictavo
