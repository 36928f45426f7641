// Lets a test see what a component logs: every line logLine writes (without its line feed) is also
// handed to the observer, whether or not logging is switched on.
#pragma once

#include <functional>
#include <string>

namespace pictavo {

// Until an empty observer replaces it. Called on the thread that logs, one line at a time.
void setLogObserver(std::function<void(const std::string& line)> observer);

} // namespace pictavo
