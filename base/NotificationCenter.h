// A small process-wide notification centre: observers register for a name,
// optionally for one sender only, and are called synchronously on the
// posting thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pictavo {

struct Notification {
    std::string name;
    const void* sender = nullptr;
    std::map<std::string, std::string> userInfo;
};

class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // sender == nullptr listens to every sender. Any thread.
    Token addObserver(std::string name, const void* sender, Handler handler);

    // Once this returns, the handler is not running and will not run again
    // (unless it is this very thread that is inside the handler). Any thread.
    void removeObserver(Token token);

    // Calls every matching observer on this thread before returning.
    void post(const Notification& notification);

  private:
    struct Observer {
        std::string name;
        const void* sender;
        Handler handler;
        std::recursive_mutex callMutex;
        bool active = true;
    };

    std::mutex m_mutex;
    Token m_nextToken = 1;
    std::map<Token, std::shared_ptr<Observer>> m_observers;
};

} // namespace pictavo
