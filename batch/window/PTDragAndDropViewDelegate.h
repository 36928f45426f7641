// Who receives the drawings dropped on a PTDragAndDropView.
#pragma once

#include "batch/JobList.h"

#include <vector>

namespace pictavo::batch {

class PTDragAndDropViewDelegate {
  public:
    virtual ~PTDragAndDropViewDelegate() = default;
    // New Waiting items, in drag order; never empty. Called on the GUI thread.
    virtual void didSelectedFiles(const std::vector<BatchItemPtr>& items) = 0;
};

} // namespace pictavo::batch
