/*
 * Drives items from Waiting to a final status, with one or more workers pulling from the same job
 * list. Each worker loops: it checks for a stop, takes an item, reads the options, converts,
 * records the result and reports it. The stop request is asked only between items, while the
 * cancel token also goes into the conversion.
 */
#include "batch/ConversionRun.h"

#include "base/Log.h"

#include <thread>
#include <vector>

namespace pictavo::batch {

ConversionRun::ConversionRun(JobList& jobs, const convert::FileConverter& converter, OptionsProvider options,
                             StatusHandler onStatus, StopRequested stopRequested)
    : m_jobs(jobs), m_converter(converter), m_options(std::move(options)), m_onStatus(std::move(onStatus)),
      m_stopRequested(std::move(stopRequested)) {}

void ConversionRun::run(int workers) {
    logLine("runBatchConverter");
    // Zero or a negative count works like one: on the caller's thread, with none started.
    if (workers <= 1) {
        work();
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] { work(); });
    for (auto& thread : threads)
        thread.join();
}

void ConversionRun::work() {
    for (;;) {
        // Asked before taking: an item once taken is always finished, never put back.
        if ((m_stopRequested && m_stopRequested()) || m_cancel.cancelled())
            return;
        const BatchItemPtr item = m_jobs.takeNextWaiting();
        if (!item)
            return;
        if (m_onStatus)
            m_onStatus(item, BatchStatus::Converting, nullptr);
        convert::FileOutcome outcome;
        if (const auto options = m_options ? m_options() : std::nullopt) {
            outcome = m_converter.convertFile(item->path, *options, &m_cancel);
        } else {
            logLine("bookmarkURL is nil");
            outcome.error = "No output folder is set";
        }
        // A finished conversion counts as Done even if a stop came meanwhile; what is neither
        // converted nor stopped is an Error.
        const BatchStatus status = outcome.converted ? BatchStatus::Done
                                   : outcome.stopped ? BatchStatus::Stopped
                                                     : BatchStatus::Error;
        // Recorded before it is reported, so that a handler asking the job list finds the final
        // status.
        m_jobs.finish(item, status, outcome.previewCheck);
        if (m_onStatus)
            m_onStatus(item, status, &outcome);
    }
}

} // namespace pictavo::batch
