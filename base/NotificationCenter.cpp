/*
 * Keeps observers in a map by token and calls the matching ones on the posting thread. One mutex
 * guards the map; each observer's callMutex covers its handler's run and its active flag. Posting
 * copies shared pointers under the first lock and calls under the second, so a removal can wait
 * for a running handler without holding up the map.
 */
#include "base/NotificationCenter.h"

namespace pictavo {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* sender,
                                                          Handler handler) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->sender = sender;
    observer->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    // Tokens count up, so the map's order, and the order of calls, is that of registration.
    const Token token = m_nextToken++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::shared_ptr<Observer> observer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_observers.find(token);
        if (it == m_observers.end())
            return;
        observer = std::move(it->second);
        m_observers.erase(it);
    }
    // Waits for a call in progress on another thread to finish.
    std::lock_guard callLock(observer->callMutex);
    // A post that copied this observer earlier still holds it, and skips the handler on seeing
    // this.
    observer->active = false;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [token, observer] : m_observers)
            if (observer->name == notification.name &&
                (observer->sender == nullptr || observer->sender == notification.sender))
                matching.push_back(observer);
    }
    // Handlers run outside the centre's lock so they may add or remove observers.
    for (const auto& observer : matching) {
        std::lock_guard callLock(observer->callMutex);
        if (observer->active)
            observer->handler(notification);
    }
}

} // namespace pictavo
