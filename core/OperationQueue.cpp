/*
 * Worker threads take operations from the front of a shared list, run them outside the lock and
 * then let them go. One mutex guards all the state, and one condition variable serves both workers
 * waiting for work and callers waiting for the queue to empty, which is why notify_all is used
 * throughout.
 */
#include "core/OperationQueue.h"

namespace pictavo {

OperationQueue::OperationQueue(int maxConcurrentOperationCount) {
    // Zero or a negative count still gets one worker, or nothing would ever run.
    const int workers = maxConcurrentOperationCount < 1 ? 1 : maxConcurrentOperationCount;
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

OperationQueue::~OperationQueue() {
    stop();
}

void OperationQueue::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Operations dropped here get neither main() nor cancel(). Their destructors may run under
        // the lock, so they must not use the queue.
        m_waiting.clear();
    }
    m_changed.notify_all();
    for (auto& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_waiting.push_back(std::move(operation));
    }
    m_changed.notify_all();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(m_mutex);
    // An operation being released still counts, in agreement with idle().
    return m_waiting.size() + m_running.size() + m_releasing;
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return idle(); });
}

bool OperationQueue::waitUntilAllOperationsAreFinished(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_until(lock, deadline, [this] { return idle(); });
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(m_mutex);
    for (const auto& operation : m_waiting)
        operation->cancel();
    for (Operation* operation : m_running)
        operation->cancel();
}

bool OperationQueue::idle() const {
    return m_waiting.empty() && m_running.empty() && m_releasing == 0;
}

void OperationQueue::work() {
    for (;;) {
        std::shared_ptr<Operation> operation;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            // Checked before taking work, so a stopping worker starts nothing more.
            if (m_stopping)
                return;
            operation = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_running.push_back(operation.get());
        }
        operation->main();
        // The queue's reference goes before the operation counts as finished, so whoever waits for the
        // queue sees what the operation held already released.
        {
            std::lock_guard lock(m_mutex);
            std::erase(m_running, operation.get());
            // Raised under the same lock that removes the operation from m_running, so idle()
            // cannot turn true before the reference is gone.
            ++m_releasing;
        }
        operation.reset();
        {
            std::lock_guard lock(m_mutex);
            --m_releasing;
        }
        m_changed.notify_all();
    }
}

} // namespace pictavo
