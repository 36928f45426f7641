// The ordered list of queued drawings, shared between the thread that adds
// them and the workers that convert them. One lock guards the list, every
// item's status and the converted count; it is never held during a conversion.
#pragma once

#include "batch/BatchItem.h"

#include <memory>
#include <mutex>
#include <vector>

namespace pictavo::batch {

using BatchItemPtr = std::shared_ptr<BatchItem>;

class JobList {
  public:
    void append(const std::vector<BatchItemPtr>& items);

    // Takes the Done, Error and Stopped items off the list (the converted count
    // drops with every Done one). Waiting and Converting items stay, in order.
    void removeFinished();

    // The first Waiting item, now marked Converting; null when none is left.
    // Looking it up afresh each time keeps a worker right when the list changes.
    BatchItemPtr takeNextWaiting();

    // Records the outcome of a conversion (Done, Error or Stopped): Done raises
    // the converted count, and keeps what the check of its pages found.
    void finish(const BatchItemPtr& item, BatchStatus status, const PreviewCheck& check = {});

    BatchStatus status(const BatchItemPtr& item) const;
    std::vector<BatchItemPtr> items() const;
    std::size_t size() const;
    // Items Waiting or Converting: what a run still has to do.
    std::size_t pendingCount() const;
    int convertedCount() const;
    // The check of a Done item's pages against the drawing's own previews (not ran for any other).
    PreviewCheck previewCheck(const BatchItemPtr& item) const;
    // Done items whose check found pages that look incomplete.
    int incompleteCount() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<BatchItemPtr> m_items;
    int m_convertedCount = 0;
};

} // namespace pictavo::batch
