// A request to give up a conversion, made on one thread and seen on another: a flag that the steps of a
// conversion in this process look at, and a descriptor that a wait for a worker polls, so that the worker
// is stopped at once rather than at its time limit.
#pragma once

#include <atomic>

namespace pictavo {

class CancelToken {
  public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Any thread, any number of times; never undone.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // Readable once cancelled, for poll(); -1 when none could be made (out of descriptors), and then a
    // wait has to look at cancelled() from time to time.
    int descriptor() const { return m_fd; }

  private:
    std::atomic<bool> m_cancelled{false};
    int m_fd = -1;
};

} // namespace pictavo
