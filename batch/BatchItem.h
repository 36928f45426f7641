// One queued drawing and where it is in its conversion.
#pragma once

#include "previews/PreviewCheck.h"

#include <string>

namespace pictavo::batch {

// Stopped: its conversion was cancelled by a stop; like Error it is finished, and not the drawing's fault.
enum class BatchStatus : int { Waiting = 0, Converting = 1, Done = 2, Error = 3, Stopped = 4 };

// The text a list shows for a status; empty for a value outside the five.
const char* statusText(BatchStatus status);

// Shared by reference between the job list, the run and whoever displays it.
// The status is read and changed only through the job list that holds the
// item, under its lock (JobList::status, takeNextWaiting, finish).
class BatchItem {
  public:
    explicit BatchItem(std::string p) : path(std::move(p)) {}
    const std::string path;

  private:
    friend class JobList;
    BatchStatus m_status = BatchStatus::Waiting;
    PreviewCheck m_previewCheck; // of a Done item
};

} // namespace pictavo::batch
