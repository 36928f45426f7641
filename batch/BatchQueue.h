// The batch window's serial queue: runs over its job list, one after another
// on a thread of their own, each converting the Waiting items one at a time
// into the output folder and format that the settings store holds at that
// item's turn.
#pragma once

#include "batch/ConversionRun.h"
#include "batch/JobList.h"
#include "core/OperationQueue.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace pictavo::settings {
class UserDefaults;
}

namespace pictavo::batch {

class BatchQueue {
  public:
    // Called on the queue's thread after every status change of an item
    // (Converting, then Done, Error or Stopped); read the status through jobs().
    using Refresh = std::function<void(const BatchItemPtr&)>;

    // Its drawings are converted by converter, which must outlive the queue.
    BatchQueue(settings::UserDefaults& store, const convert::FileConverter& converter, Refresh refresh);
    // Stops and waits for the drawing being converted to be given up.
    ~BatchQueue();
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    JobList& jobs() { return m_jobs; }
    const JobList& jobs() const { return m_jobs; }

    // Queues one run and returns at once. It lifts a stop: the items left
    // Waiting by it are converted by this run.
    void runBatchConverter();

    // No item is taken after this; the one converting is given up at once
    // (it ends Stopped, its partial files removed) and the rest stay Waiting
    // until the next runBatchConverter.
    void stop();
    bool isStopped() const { return m_stopped.load(); }

    // A run is queued or under way.
    bool isRunning() const { return m_queue.operationCount() > 0; }
    void waitUntilIdle() const { m_queue.waitUntilAllOperationsAreFinished(); }

    // What the next item is written as, read from the store now: the folder
    // its output folder bookmark resolves to, its "format" (0 SVG, 1 PDF,
    // 2 PNG; anything else SVG) and its framing ("OutputArea"). Nothing when
    // the bookmark does not resolve.
    static std::optional<convert::OutputOptions> outputOptions(const settings::UserDefaults& store);

  private:
    class RunOperation;
    void runOnce();

    settings::UserDefaults& m_store;
    const convert::FileConverter& m_converter;
    Refresh m_refresh;
    JobList m_jobs;
    std::atomic<bool> m_stopped{false};
    // The run under way on the queue's thread, for stop() to cancel.
    std::mutex m_runMutex;
    ConversionRun* m_run = nullptr;
    // Only the queue's one thread uses these: the folder whose access is held
    // for the item converting, and its format, for the log.
    std::optional<std::string> m_accessedFolder;
    convert::OutputFormat m_accessedFormat = convert::OutputFormat::SVG;
    // Last, so that it is destroyed (and its thread joined) before the rest.
    OperationQueue m_queue{1};
};

} // namespace pictavo::batch
