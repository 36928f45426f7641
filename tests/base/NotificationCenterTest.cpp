/*
 * Handlers are registered on a center of each test's own, and posts show which of them are called.
 * Delivery depends on both name and sender, and removal must hold both across threads and from
 * within a handler.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace pictavo;

TEST(NotificationCenter, DeliversByNameAndSender) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> heard;
    center.addObserver("n", &a, [&](const Notification&) { heard.push_back("a"); });
    center.addObserver("n", nullptr, [&](const Notification&) { heard.push_back("any"); });
    center.addObserver("other", nullptr, [&](const Notification&) { heard.push_back("other"); });
    // The post from a reaches its own observer and the one with a null sender, which hears
    // everyone; the post from b reaches the latter alone.
    center.post({"n", &a, {}});
    center.post({"n", &b, {}});
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "any", "any"}));
}

TEST(NotificationCenter, NoCallOnceRemovalHasReturned) {
    NotificationCenter center;
    std::atomic<bool> removed{false};
    std::atomic<int> lateCalls{0};
    std::atomic<bool> inside{false};
    const auto token = center.addObserver("n", nullptr, [&](const Notification&) {
        inside = true;
        // The sleep keeps a call in progress while the main thread removes the observer. A removal
        // that returned early would let removed turn true before the check below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (removed)
            ++lateCalls;
    });
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            center.post({"n", nullptr, {}});
    });
    while (!inside)
        std::this_thread::yield();
    center.removeObserver(token);
    removed = true;
    poster.join();
    EXPECT_EQ(lateCalls, 0);
}

TEST(NotificationCenter, HandlerMayRemoveItself) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::Token token = 0;
    // The token is captured by reference because it is assigned after the lambda is made.
    token = center.addObserver("n", nullptr, [&](const Notification&) {
        ++calls;
        center.removeObserver(token);
    });
    center.post({"n", nullptr, {}});
    center.post({"n", nullptr, {}});
    EXPECT_EQ(calls, 1);
}
