// Converts the Waiting items of a job list, several at once if asked, until
// none is left or a stop is asked for. Items added while it runs are converted too.
#pragma once

#include "base/CancelToken.h"
#include "batch/JobList.h"
#include "convert/FileConversion.h"

#include <functional>
#include <optional>

namespace pictavo::batch {

class ConversionRun {
  public:
    // Read for every item at the moment its conversion starts, so a change of
    // settings takes effect at the next item. Nothing means no output folder.
    using OptionsProvider = std::function<std::optional<convert::OutputOptions>()>;
    // Called on the worker's thread after each status change of an item.
    using StatusHandler = std::function<void(const BatchItemPtr&, BatchStatus, const convert::FileOutcome*)>;

    // Asked before each item is taken: true ends the run with the items not
    // yet taken still Waiting; a drawing already converting is finished.
    using StopRequested = std::function<bool()>;

    // Each item is converted by converter, which must outlive the run.
    ConversionRun(JobList& jobs, const convert::FileConverter& converter, OptionsProvider options,
                  StatusHandler onStatus = {}, StopRequested stopRequested = {});

    // Blocks until no Waiting item is left or a stop was asked for; workers is
    // the number of drawings converted at the same time (at least one).
    void run(int workers);

    // From any thread: no item is taken after this, and the drawings being
    // converted are given up at once and end Stopped, their files removed.
    void cancel() { m_cancel.cancel(); }

  private:
    void work();

    JobList& m_jobs;
    const convert::FileConverter& m_converter;
    OptionsProvider m_options;
    StatusHandler m_onStatus;
    StopRequested m_stopRequested;
    CancelToken m_cancel;
};

} // namespace pictavo::batch
