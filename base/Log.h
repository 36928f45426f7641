// The one logging function: printf-style lines on standard error.
#pragma once

namespace pictavo {

// Writes one line (a line feed is added) to standard error, unless logging
// has been switched off. Safe to call from any thread.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Command-line tools keep their own output clean and switch logging off
// unless asked for it; the desktop application leaves it on.
void setLoggingEnabled(bool enabled);
bool loggingEnabled();

} // namespace pictavo
