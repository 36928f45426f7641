// A queue that runs operations on a worker thread of its own, at most a set number at a time, in the
// order they were added.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pictavo {

class Operation {
  public:
    virtual ~Operation() = default;
    // The operation's body, run once on one of the queue's worker threads.
    virtual void main() = 0;
};

class OperationQueue {
  public:
    explicit OperationQueue(int maxConcurrentOperationCount = 1);
    // Lets the running operations finish; operations still waiting are dropped.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // The queue keeps the operation until its main() has returned.
    void addOperation(std::shared_ptr<Operation> operation);

    // Waiting and running operations.
    std::size_t operationCount() const;
    // Blocks until no operation is waiting or running.
    void waitUntilAllOperationsAreFinished() const;

  private:
    void work();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::shared_ptr<Operation>> m_waiting;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace pictavo
