// A queue that runs operations on a worker thread of its own, at most a set number at a time, in the
// order they were added.
#pragma once

#include <chrono>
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
    // Asks the operation to end as soon as it can, from any thread, before or while it runs: main() is
    // still called, and says what became of it in its own way. Called under the queue's lock: it must not
    // use the queue. Does nothing unless overridden.
    virtual void cancel() {}
};

class OperationQueue {
  public:
    explicit OperationQueue(int maxConcurrentOperationCount = 1);
    // stop().
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // The queue keeps the operation until its main() has returned.
    void addOperation(std::shared_ptr<Operation> operation);

    // Waiting and running operations.
    std::size_t operationCount() const;
    // Blocks until no operation is waiting or running.
    void waitUntilAllOperationsAreFinished() const;
    // The same until deadline at most; true when none is left.
    bool waitUntilAllOperationsAreFinished(std::chrono::steady_clock::time_point deadline) const;

    // Cancels every operation waiting or running (Operation::cancel); they still run, one after another.
    void cancelAllOperations();

    // Lets the running operations finish, drops those still waiting and ends the queue's threads: for a
    // queue whose threads must be gone before what its operations use. Operations added later are dropped.
    void stop();

  private:
    void work();
    bool idle() const; // under m_mutex

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::shared_ptr<Operation>> m_waiting;
    // Kept alive meanwhile by the worker thread running it.
    std::vector<Operation*> m_running;
    // Operations whose main() has returned and whose last reference is being let go.
    std::size_t m_releasing = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace pictavo
